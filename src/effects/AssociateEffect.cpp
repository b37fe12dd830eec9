#include "effects/AssociateEffect.h"

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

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
        if (!t || t->IsDestroyed()) continue;
        auto copy = Engine::Instantiate(*t, transform(), false);
        if (!copy) continue;
        copy->transform()->set_localPosition(Engine::Vector3::zero());
        copy->transform()->set_localRotation(Engine::Quaternion::identity());
    }
}

}  // namespace Kiv
