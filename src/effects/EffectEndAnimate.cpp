/*
 * Drives one timed run at a time and reports its end once. StartAnimate resets the clock and takes
 * the first step itself; Update then advances curDt, and Step turns it into a share from 0 to 1
 * and applies it by animateType. Done closes the run and calls the callback, while destroying the
 * component drops the callback uncalled.
 */
#include "effects/EffectEndAnimate.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"

namespace Kiv::B3::Base {

void EffectEndAnimate::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<EffectEndAnimate, Engine::Behaviour>("Kiv.B3.Base.EffectEndAnimate")
            .Field("animateType", &EffectEndAnimate::animateType)
            .Field("startScale", &EffectEndAnimate::startScale)
            .Field("endScale", &EffectEndAnimate::endScale)
            .Field("startAlpha", &EffectEndAnimate::startAlpha)
            .Field("endAlpha", &EffectEndAnimate::endAlpha)
            .Field("colorKey", &EffectEndAnimate::colorKey)
            .Field("calculateType", &EffectEndAnimate::calculateType)
            .Field("animatePath", &EffectEndAnimate::animatePath)
            .Field("animateTime", &EffectEndAnimate::animateTime);
        return true;
    }();
    (void)done;
}

void EffectEndAnimate::StartAnimate(Util::VoidDelegateXArgs callBack) {
    // Starting again during a run replaces the pending callback, and the earlier one is never
    // called.
    _endCallBack = std::move(callBack);
    curDt = 0;
    _isStarted = true;
    _nowScale = startScale;
    _nowAlpha = startAlpha;
    isPlayDelegate = false;
    // The controller is set once: set again each frame it would restart and never play.
    if (animateType == AnimateType::Animate) StartAnimator();
    // With no duration, or a type Step has no case for, this call already finishes the run, so the
    // callback can fire before StartAnimate returns.
    Step();
}

void EffectEndAnimate::Update() {
    if (!_isStarted) return;
    // Clamped so that the last step lands on the end value: at 0.48 of 0.5 seconds, a frame of
    // 0.03 gives 0.5 and a share of exactly 1.
    curDt = std::min(curDt + Engine::Time::deltaTime(), animateTime);
    Step();
}

void EffectEndAnimate::Step() {
    // No duration means the end value at once.
    const float t = animateTime > 0 ? curDt / animateTime : 1;
    switch (animateType) {
        case AnimateType::Scale:
        case AnimateType::Alpha:
            GetNowData(t);
            break;
        case AnimateType::Animate:
            // The animator plays by itself; the run only waits for animateTime to pass.
            break;
        case AnimateType::Delegates:
            if (!isPlayDelegate) {
                isPlayDelegate = true;
                // Iterates over a copy, since a call may change the list. The calls go out once,
                // on the first step, and the run still lasts its full animateTime.
                auto calls = delegates;
                for (const auto& call : calls)
                    if (call) call();
            }
            break;
        default:
            Done();
            return;
    }
    if (_isStarted && curDt >= animateTime) Done();
}

void EffectEndAnimate::Done() {
    if (!_isStarted) return;
    _isStarted = false;
    // The run is closed and the callback moved out before it is called, so a callback that calls
    // StartAnimate keeps the new run and its new callback.
    auto callback = std::move(_endCallBack);
    _endCallBack = nullptr;
    if (callback) callback({});
}

void EffectEndAnimate::GetNowData(float t) {
    if (animateType == AnimateType::Scale) {
        _nowScale = calculateType == CalculateType::Interpolate
                        ? Engine::Vector3::Slerp(startScale, endScale, t)
                        : startScale + (endScale - startScale) * t;
        SetTargetScale();
        return;
    }
    // Interpolate closes the share t of the gap still left, so the curve depends on the number of
    // steps: from 1 to 0 at t 0.25, 0.5, 0.75 and 1 it gives 0.75, 0.375, 0.09375 and 0. The
    // linear form depends on t alone.
    _nowAlpha = calculateType == CalculateType::Interpolate
                    ? _nowAlpha + (endAlpha - _nowAlpha) * std::clamp(t, 0.0f, 1.0f)
                    : startAlpha + t * (endAlpha - startAlpha);
    SetTargetAlpha();
}

void EffectEndAnimate::SetTargetScale() {
    transform()->set_localScale(_nowScale);
}

void EffectEndAnimate::SetTargetAlpha() {
    // The materials are gathered at the first alpha step and kept for later runs; renderers added
    // below the object afterwards are not faded.
    if (!isInitMesh) {
        isInitMesh = true;
        // Plain renderers first, then skinned ones.
        auto renderers = gameObject()->GetComponentsInChildren<Engine::Renderer>();
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& r : renderers) {
                const bool skinned = dynamic_cast<Engine::SkinnedMeshRenderer*>(r.get()) != nullptr;
                if (skinned != (pass == 1)) continue;
                for (const auto& m : r->materials()) targetMats.push_back(m);
            }
        }
    }
    for (const auto& m : targetMats) {
        if (!m) continue;
        auto it = m->colors.find(colorKey);
        // Only the fourth component changes, so the colour itself stays. A material without
        // colorKey is skipped and gains no entry.
        if (it != m->colors.end()) it->second[3] = _nowAlpha;
    }
}

void EffectEndAnimate::StartAnimator() {
    auto animator = GetComponent<Engine::Animator>();
    if (!animator) animator = gameObject()->AddComponent<Engine::Animator>();
    _animator = animator;
    animator->set_enabled(false);
    animator->set_enabled(true);
    // Without a path the animator keeps the controller it already has.
    if (animatePath.empty()) return;
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    auto controller = std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
        resources->SpawnRawResources(animatePath, Engine::AnimatorController::StaticType()));
    animator->set_runtimeAnimatorController(controller);
}

}  // namespace Kiv::B3::Base
