/*
 * On Awake, makes a copy of each entry in effectObjects through PrefabPoolManager and hangs it
 * under this object. Position and rotation are reset after parenting because they are relative to
 * the parent; the local scale is not touched here.
 */
#include "effects/AssociateEffect.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/PrefabPoolManager.h"

namespace Kiv {

void AssociateEffect::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<AssociateEffect, Engine::Behaviour>("Kiv.AssociateEffect")
            .Field("effectObjects", &AssociateEffect::effectObjects);
        return true;
    }();
    (void)done;
}

void AssociateEffect::Awake() {
    const auto templates = effectObjects;  // a copy's Awake may change the list
    for (const auto& t : templates) {
        auto copy = PrefabPoolManager::Instantiate(t);
        // An entry that yields no copy is skipped and the remaining ones are still attached.
        if (!copy) continue;
        copy->transform()->SetParent(transform(), false);
        copy->transform()->set_localPosition(Engine::Vector3::zero());
        copy->transform()->set_localRotation(Engine::Quaternion::identity());
    }
}

}  // namespace Kiv
