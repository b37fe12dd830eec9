/*
 * Casts one ray per usable camera whose pixel rectangle contains the point and keeps the closest
 * hit over all of them; on equal distances the earlier camera wins.
 */
#include "engine/input/ScreenRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<ScreenRaycaster, Behaviour>("Engine.ScreenRaycaster")
        .Field("ignoreLayerMask", &ScreenRaycaster::ignoreLayerMask);
    return true;
}();
}  // namespace

GameObject* ScreenRaycaster::Raycast(const Vector2& screenPoint) const {
    std::vector<Camera*> list;
    for (const auto& c : cameras)
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled()) list.push_back(cam);
    // Tests the configured list, not the filtered one: when cameras are listed but all are
    // disabled, the main camera is not used and the result is null.
    if (cameras.empty())
        if (Camera* main = Camera::main()) list.push_back(main);
    GameObject* best = nullptr;
    float bestDistance = Physics::kInfinity;
    for (Camera* cam : list) {
        if (!cam->pixelRect().Contains(screenPoint)) continue;
        RaycastHit hit;
        Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
        // Leaves layers the camera draws and the mask does not ignore: culling mask 7 with ignore
        // mask 4 gives 3.
        if (Physics::Raycast(ray, hit, cam->farClipPlane, ~ignoreLayerMask & cam->cullingMask) &&
            hit.distance < bestDistance) {
            bestDistance = hit.distance;
            best = hit.collider ? hit.collider->gameObject() : nullptr;
        }
    }
    return best;
}

}  // namespace Engine
