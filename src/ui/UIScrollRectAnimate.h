#pragma once
// Drives a scroll view's normalised position along a curve of time; with autoStop it ends at the
// curve's last key, otherwise it runs until EndAnimate.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/ScrollRect.h"

namespace Kiv {

enum class ScrollRectType { verticalNormalizedPosition = 1, horizontalNormalizedPosition = 2 };

class UIScrollRectAnimate : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIScrollRectAnimate"; }

    Engine::AnimationCurve _cure;
    ScrollRectType scrollRectType = ScrollRectType::verticalNormalizedPosition;
    Engine::WeakRef<Engine::ScrollRect> scrollRect;
    bool autoStop = true;
    bool autoStart = true;
    bool _isStart = false;
    float _curTime = 0;
    float _allTime = 0;

    void StartScrollRectAnimate();
    void EndAnimate();

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
