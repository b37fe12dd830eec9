#pragma once
// Shuttles its object to a point and back forever: a move (showing `before`), a hold at the
// point (showing `after`), a jump back to where it was created.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenPosition.h"

namespace Kiv {

class PostBackEffect : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.PostBackEffect"; }

    float waitTime = 0;
    float moveTime = 0;
    Engine::Vector3 fromPos;
    Engine::Vector3 toPos;
    std::function<void()> waitAct;
    std::function<void()> loopAct;
    Engine::WeakRef<Engine::GameObject> after;
    Engine::WeakRef<Engine::GameObject> before;

    // The screen point is the tween's target as it is.
    void TweenToScreenPoint(const Engine::Vector3& screenPoint, float mTime, float wTime,
                            const std::string& beforeName, const std::string& afterName);
    void WaitForTime();
    void LoopTweenToScreenPoint();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Tween(float duration, const std::function<void()>& next);
    void Show(bool beforeShown);
    Engine::WeakRef<Engine::TweenPosition> _tween;
};

}  // namespace Kiv
