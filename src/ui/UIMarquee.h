#pragma once
// Moves its rect's anchored position from a start to an end at a constant speed, jumping back
// for each of `times` passes; the last pass ends on the end position and reports
// `onMarqueeEnd` (no arguments). Runs late in the frame on frame time.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "util/Util.h"

namespace Engine {
class RectTransform;
}

namespace Kiv {

class UIMarquee : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIMarquee"; }

    Util::VoidDelegateXArgs onMarqueeEnd;

    // Equal ends: each frame is a whole pass, shown at the end position.
    void StartMarquee(float speed, const Engine::Vector2& startPos, const Engine::Vector2& endPos,
                      int times);
    bool IsStartMarquee() const { return _isStart; }

    static void RegisterType();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override { onMarqueeEnd = nullptr; }

private:
    float _speed = 0;
    Engine::Vector2 _startPos;
    Engine::Vector2 _endPos;
    bool _isStart = false;
    int _times = 0;
    float _curDt = 0;
    float _distance = 0;
    float _curTimes = 0;
    Engine::WeakRef<Engine::RectTransform> _rectTrans;
};

}  // namespace Kiv
