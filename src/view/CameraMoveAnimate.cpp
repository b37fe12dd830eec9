/*
 * Blends the camera on the same object from its current pose to the target fields. StartAnimate
 * records the start, Update advances the time and applies the fraction, and Finish reports the end
 * through _func.
 */
#include "view/CameraMoveAnimate.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<CameraMoveAnimate, Engine::Behaviour>("Kiv.CameraMoveAnimate")
        .Field("targetFieldOfView", &CameraMoveAnimate::targetFieldOfView);
    return true;
}();
}  // namespace

void CameraMoveAnimate::Awake() {
    _camera = GetComponent<Engine::Camera>();
}

void CameraMoveAnimate::StartAnimate(float duration) {
    Engine::Camera* camera = _camera.get();
    if (!camera) return;
    _curPosition = camera->transform()->position();
    _curRot = camera->transform()->rotation();
    _curFieldOfView = camera->fieldOfView;
    _curTime = 0;
    targetTime = duration;
    _isStartAnimate = true;
    // A duration of zero or less jumps to the target and finishes within this call, which also
    // keeps Update from dividing by zero.
    if (duration <= 0) {
        Apply(1);
        Finish();
    }
}

void CameraMoveAnimate::Apply(float k) {
    Engine::Camera* camera = _camera.get();
    if (!camera) return;
    camera->fieldOfView = _curFieldOfView + k * (targetFieldOfView - _curFieldOfView);
    camera->transform()->SetPositionAndRotation(_curPosition + (targetPosition - _curPosition) * k,
                                                Engine::Quaternion::Slerp(_curRot, targetRot, k));
}

void CameraMoveAnimate::Finish() {
    // Reset before the callback, so an animation started inside it keeps running.
    _isStartAnimate = false;
    if (_func) {
        auto cb = _func;
        cb({});
    }
}

void CameraMoveAnimate::Update() {
    if (!_isStartAnimate) return;
    // The cap makes the last value equal targetTime exactly, so the comparison below is reliable.
    // With a duration of 1 and frames of 0.4 the time runs 0.4, 0.8, 1.
    _curTime = std::min(_curTime + Engine::Time::deltaTime(), targetTime);
    Apply(_curTime / targetTime);
    if (_curTime == targetTime) Finish();
}

}  // namespace Kiv
