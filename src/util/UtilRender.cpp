// Util: animator controllers, particles, camera corners and video.
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/assets/VideoClip.h"
#include "engine/core/Value.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

// Small independent helpers for animators, particle systems, cameras and video, with no state
// shared between them. A missing animator, controller or particle system is an ordinary case and
// ends in an empty result or no change. Video playback is handed to a host hook, while clips come
// from the engine's resources.
std::string Util::GetRuntimeAnimatorControllerName(Engine::Animator* animator) {
    if (!animator || !animator->runtimeAnimatorController()) return "";
    return animator->runtimeAnimatorController()->name();
}

// An empty optional means no animator, which is logged, or no controller, which is not; a
// controller without clips gives an empty list instead.
std::optional<std::vector<std::shared_ptr<Engine::AnimationClip>>> Util::GetRunAnimationClips(
    Engine::GameObject* go) {
    auto animator = Start(go, "GetRunAnimationClips")->GetComponent<Engine::Animator>();
    if (!animator) {
        Debugger::LogWarning("当前没有Animator");
        return std::nullopt;
    }
    const auto& controller = animator->runtimeAnimatorController();
    if (!controller) return std::nullopt;
    return controller->animationClips;
}

void Util::AddSizeOverLifetime(Engine::GameObject* go, float startTime, float startValue,
                               float endTime, float endValue) {
    auto ps = Start(go, "AddSizeOverLifetime")->GetComponent<Engine::ParticleSystem>();
    if (!ps) return;
    // Bound by reference so that the edits reach the particle system and not a copy.
    auto& module = ps->sizeOverLifetime;
    module.enabled = true;
    module.size.curve = Engine::AnimationCurve::Linear(startTime, startValue, endTime, endValue);
    module.size.curveMultiplier = 1.5f;
}

void Util::StopParticles() {
    for (const auto& ps : Engine::FindObjectsOfType<Engine::ParticleSystem>()) ps->Stop();
}

std::vector<Engine::Vector3> Util::GetCorners(Engine::Camera* camera, float distance) {
    Engine::Transform* t = Start(camera, "GetCorners")->transform();
    // Half the view height at this distance, with the field of view as a full vertical angle in
    // degrees: 90 degrees at distance 10 gives 10, and aspect 1.5 then makes the half width 15.
    const float h = std::tan(camera->fieldOfView / 2 * std::numbers::pi_v<float> / 180) * distance;
    const float w = h * camera->aspect();
    const Engine::Vector3 p = t->position(), r = t->right(), u = t->up(), f = t->forward();
    const Engine::Vector3 centre = p + f * distance;
    // The order is upper left, upper right, lower left, lower right, so walking the list in
    // sequence does not trace the outline.
    return {centre - r * w + u * h, centre + r * w + u * h, centre - r * w - u * h,
            centre + r * w - u * h};
}

std::shared_ptr<Engine::VideoClip> Util::GetVideoClipByPath(const std::string& path) {
    return Engine::Resources::Load<Engine::VideoClip>(path);
}

void Util::PlayMovie(const std::string& videoPath, VoidDelegateXArgs callback) {
    if (const auto& play = host().playMovie) {
        play(videoPath, std::move(callback));
    } else if (callback) {
        // Without a player the callback runs at once, before PlayMovie returns, so a caller
        // waiting for it still continues.
        callback({});
    }
}

}  // namespace Kiv
