/*
 * Searches the model by joint name for the smallest squared distance to the last target set, with
 * the model's own transform as starting answer.
 */
#include "world/building/Bunker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "util/Util.h"

namespace Kiv::B3::Base {

Engine::Transform* Bunker::FireTransform() {
    auto model = GetModel();
    if (!model) return nullptr;
    Engine::Transform* best = model->transform();
    float bestDistance = kMaxSqrDistance;
    for (const char* name : _guaName) {
        Engine::Transform* joint = Util::FindRecursivity(model->transform(), name);
        if (!joint) continue;
        const float d = Engine::Vector3(joint->position() - _targetPos).sqrMagnitude();
        // Compared with 9999 at first, so a joint 100 away scores 10000 and loses.
        if (d < bestDistance) {
            bestDistance = d;
            best = joint;
        }
    }
    return best;
}

}  // namespace Kiv::B3::Base
