/*
 * Counts a lifetime down by the battle clock's step and, once it falls below zero, detaches the
 * held effect and returns it through the resource manager, or destroys it when there is none.
 */
#include "world/ExplodeEffectHolder.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"
#include "world/FightTime.h"

namespace Kiv {

void ExplodeEffectHolder::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ExplodeEffectHolder, Engine::Behaviour>("Kiv.ExplodeEffectHolder")
            .Field("_effect", &ExplodeEffectHolder::_effect)
            .Field("_lifeTime", &ExplodeEffectHolder::_lifeTime);
        return true;
    }();
    (void)done;
}

void ExplodeEffectHolder::Update() {
    _lifeTime -= FightTime::deltaTime();
    // Exactly 0 is not yet over: 0.5 left with steps of 0.25 ends in the third update.
    if (_returned || _lifeTime >= 0) return;
    _returned = true;
    auto effect = _effect.lock();
    if (!effect) return;
    effect->transform()->SetParent(nullptr);
    if (ResourceManager* resources = ResourceManager::Instance()) {
        resources->DeSpawnGameObject(effect);
    } else {
        Engine::Destroy(effect);
    }
}

}  // namespace Kiv
