/*
 * Creates an instance of each listed prefab when the component awakes and hangs it under this
 * object.
 */
#include "resources/PrefabLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/PrefabPoolManager.h"

namespace Kiv {

void PrefabLink::Awake() {
    for (const auto& prefab : prefabs) {
        auto instance = PrefabPoolManager::Instantiate(prefab);
        if (!instance) continue;
        auto* t = instance->transform();
        // The pose is read before reparenting and written back as local values: an instance at x =
        // 1 ends one unit along this object's x axis.
        const Engine::Vector3 position = t->position();
        const Engine::Quaternion rotation = t->rotation();
        const Engine::Vector3 scale = t->localScale();
        t->SetParent(transform(), false);
        t->set_localPosition(position);
        t->set_localRotation(rotation);
        t->set_localScale(scale);
    }
}

}  // namespace Kiv
