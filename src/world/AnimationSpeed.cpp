/*
 * Plays a speed curve on an animator, one sample per frame, from StartAnimate until the curve's
 * time has passed. FindAnimator supplies the target and searches the object again whenever the
 * cached reference is empty.
 */
#include "world/AnimationSpeed.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

void AnimationSpeed::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<AnimationSpeed, Engine::Behaviour>("Kiv.AnimationSpeed")
            .Field("animatorObject", &AnimationSpeed::animatorObject);
        return true;
    }();
    (void)done;
}

Engine::Animator* AnimationSpeed::FindAnimator() {
    if (Engine::Animator* a = _animator.get()) return a;
    Engine::GameObject* go = animatorObject.get();
    if (!go) return nullptr;
    _animator = go->GetComponent<Engine::Animator>();
    return _animator.get();
}

void AnimationSpeed::Awake() {
    if (!FindAnimator()) Debugger::LogError("当前GameObject没有Animator");
}

void AnimationSpeed::StartAnimate() {
    if (!FindAnimator()) {
        Debugger::LogError("当前GameObject没有Animator无法启动AnimationSpeed");
        return;
    }
    const auto& keys = curve.keys();
    // An empty curve has length 0 and stops as soon as any time has passed.
    _animationLength = keys.empty() ? 0 : keys.back().time;
    _curTime = 0;
    _isStart = true;
}

void AnimationSpeed::StopAnimate(float speed) {
    if (Engine::Animator* a = FindAnimator()) a->set_speed(speed);
    _curTime = 0;
    _isStart = false;
}

void AnimationSpeed::SetAnimateSpeed(float speed) {
    if (Engine::Animator* a = FindAnimator()) a->set_speed(speed);
}

void AnimationSpeed::Update() {
    if (!_isStart) return;
    Engine::Animator* a = FindAnimator();
    if (!a) {
        _isStart = false;
        return;
    }
    // Sampled before the clock advances, so the first frame uses time 0. With a last key at 1 and
    // frames of 0.4, the samples are 0, 0.4 and 0.8; the clock then reads 1.2 and the run stops,
    // leaving the animator at the last speed set.
    const float speed = curve.Evaluate(_curTime);
    _curTime += Engine::Time::deltaTime();
    a->set_speed(speed);
    if (_curTime > _animationLength) {
        _curTime = 0;
        _isStart = false;
    }
}

}  // namespace Kiv
