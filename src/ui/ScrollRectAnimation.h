#pragma once
// Flies the cells of a list that are in view in from one point, one after another, each along
// the curve over lerpDuration seconds; the scroll view on its object is off meanwhile.
#include <deque>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

class ScrollRectAnimation : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ScrollRectAnimation"; }

    Engine::WeakRef<Engine::RectTransform> content;
    Engine::WeakRef<Engine::RectTransform> viewRect;
    Engine::WeakRef<Engine::Transform> originTransform;
    Engine::Vector3 originPosition;
    std::deque<std::pair<Engine::WeakRef<Engine::Transform>, Engine::Vector3>> animationQueue;
    bool runningAnimation = false;
    float lerpDuration = 0.2f;
    float mCurrentDuration = 0;
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0, 0, 1, 1);

    // Starts the fly-in next frame, unless one runs or there is no origin.
    void RunAnimation();
    // The box around the rect's four world corners (empty without one).
    static Engine::Bounds GetWorldBounds(const Engine::RectTransform* tran);

    static void RegisterType();

protected:
    void Update() override;

private:
    Engine::Routine Gather();
    void SetScrollEnabled(bool enabled);
    bool _gathering = false;
};

}  // namespace Kiv
