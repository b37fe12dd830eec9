#pragma once
// The one-sphere culling group both particle-culling components watch: on the main camera,
// around a point, reporting each visibility change.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CullingGroup.h"

namespace Kiv {

// Fills spheres with the one sphere (kept by the caller, which moves it later) and answers the
// group; onChange gets the sphere's visibility whenever it changes.
inline std::unique_ptr<Engine::CullingGroup> WatchSphere(
    std::vector<Engine::BoundingSphere>& spheres, const Engine::Vector3& at, float radius,
    std::function<void(bool)> onChange) {
    auto group = std::make_unique<Engine::CullingGroup>();
    group->targetCamera = Engine::WeakRef<Engine::Camera>(Engine::Camera::main());
    spheres.assign(1, Engine::BoundingSphere(at, radius));
    group->SetBoundingSpheres(spheres);
    group->onStateChanged = [onChange = std::move(onChange)](const Engine::CullingGroupEvent& e) {
        onChange(e.isVisible);
    };
    return group;
}

}  // namespace Kiv
