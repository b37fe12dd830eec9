/*
 * Flies a camera by blending from a saved start pose to a target pose. StartMove takes the
 * snapshot and switches cameras, Update advances the blend, and End clears the flight and calls
 * finished. The start pose is copied because the flying camera may be the start camera itself,
 * whose transform changes on the way.
 */
#include "view/CameraMove.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<CameraMove, Engine::Behaviour>("Kiv.CameraMove")
        .Field("duation", &CameraMove::duation)
        .Field("isReset", &CameraMove::isReset);
    return true;
}();
}  // namespace

void CameraMove::Init() {
    isStart = false;
    toCamera = nullptr;
    targetFiledView = -1;
}

void CameraMove::SetTargetCamera(Engine::Camera* camera) {
    if (!camera) {
        Debugger::Assert(false, "targetCamera为空");
        return;
    }
    SetTargetCamera(camera->transform()->position(), camera->transform()->rotation(),
                    camera->fieldOfView);
}

void CameraMove::SetTargetCamera(const Engine::Vector3& position,
                                 const Engine::Quaternion& rotation, float fieldOfView) {
    targetPos = position;
    targetRot = rotation;
    targetFiledView = fieldOfView;
}

void CameraMove::StartMove() {
    Engine::Camera* from = fromCamera.get();
    if (!from) {
        Debugger::LogWarning("fromCamera == null");
        // The callback still fires, so a sequence waiting for this flight goes on.
        if (finished) finished();
        return;
    }
    isStart = true;
    nowTime = 0;
    fromRot = from->transform()->rotation();
    fromPos = from->transform()->position();
    fromFiledView = from->fieldOfView;
    // A target camera overrides a pose set by values. With neither, the flight ends at once, and
    // finished is called before StartMove returns.
    if (Engine::Camera* to = toCamera.get()) {
        SetTargetCamera(to);
    } else if (targetFiledView == -1) {
        End();
        return;
    }
    if (!toCamera) toCamera = fromCamera;
    Engine::Camera* to = toCamera.get();
    // The flying camera takes the start pose before it is switched on, so the view does not jump.
    to->transform()->SetPositionAndRotation(fromPos, fromRot);
    to->fieldOfView = fromFiledView;
    // Off first, then on: when both are the same camera, the second call leaves it enabled.
    from->set_enabled(false);
    to->set_enabled(true);
}

void CameraMove::Update() {
    Engine::Camera* from = fromCamera.get();
    Engine::Camera* to = toCamera.get();
    if (!isStart || !from || !to) return;
    nowTime += Engine::Time::deltaTime();
    // A flight of no length is at its end (rather than 0 / 0).
    speed = duation > 0 ? nowTime / duation : 1;
    // Capped at 1 so a long last frame lands exactly on the target. With a duration of 2 and 0.5
    // elapsed k is 0.25, and a field of view going from 60 to 40 stands at 55.
    float k = std::min(speed, 1.f);
    to->transform()->SetPositionAndRotation(Engine::Vector3::Lerp(fromPos, targetPos, k),
                                            Engine::Quaternion::Lerp(fromRot, targetRot, k));
    to->fieldOfView = fromFiledView + (targetFiledView - fromFiledView) * k;
    if (nowTime >= duation) End();
}

void CameraMove::End() {
    isStart = false;
    nowTime = 0;
    if (isReset) {
        Engine::Camera* from = fromCamera.get();
        Engine::Camera* to = toCamera.get();
        if (from) from->set_enabled(true);
        // A camera that flew itself stays on.
        if (to && to != from) to->set_enabled(false);
    }
    // Cleared before the callback, so a target it sets for the next flight is not wiped
    // afterwards.
    toCamera = nullptr;
    targetFiledView = -1;
    if (finished) {
        auto cb = finished;  // the callback may start the next flight
        cb();
    }
}

}  // namespace Kiv
