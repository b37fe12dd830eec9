#pragma once
// Drives an animator's speed along a curve once, on demand (a building starts its curves when
// it is selected). The curve runs for the time of its last key.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"

namespace Kiv {

class AnimationSpeed : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::AnimationCurve curve;
    Engine::WeakRef<Engine::GameObject> animatorObject;

    // From time 0; without an animator logs an error and does nothing.
    void StartAnimate();
    void StopAnimate(float speed = 1);
    void SetAnimateSpeed(float speed);
    bool isStart() const { return _isStart; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Animator* FindAnimator();

    float _curTime = 0;
    Engine::WeakRef<Engine::Animator> _animator;
    bool _isStart = false;
    float _animationLength = 0;
};

}  // namespace Kiv
