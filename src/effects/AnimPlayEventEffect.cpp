/*
 * Turns a list of paths or templates into effects bound to the model. A request goes either to
 * LoadEffectListEvent or to PlayEffects, not to both. Both PlayEffects overloads send what they
 * make through Spawned, which sets up the EffectBase and then tells OnLoadEffectEvent.
 */
#include "effects/AnimPlayEventEffect.h"

#include "effects/EffectBase.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"

namespace Kiv {

void AnimPlayEventEffect::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<AnimPlayEventEffect, Engine::Behaviour>(
            "Kiv.AnimPlayEventEffect");
        return true;
    }();
    (void)done;
}

void AnimPlayEventEffect::LoadEffectList(const std::string& animName,
                                         const std::vector<std::string>& gos,
                                         const std::string& eventName) {
    if (LoadEffectListEvent) {
        Engine::Value::Array paths(gos.begin(), gos.end());
        // The call runs on a copy, since the handler may clear or replace the member, as OnDestroy
        // does, while it is still running.
        auto fn = LoadEffectListEvent;
        fn({Engine::Value(std::move(paths)), Engine::Value(eventName), Engine::Value(animName)});
        return;
    }
    PlayEffects(gos, animName);
}

void AnimPlayEventEffect::LoadEffectList(const std::string& animName,
                                         const std::vector<std::shared_ptr<Engine::Object>>& gos,
                                         const std::string& eventName) {
    if (LoadEffectListEvent) {
        Engine::Value::Array templates(gos.begin(), gos.end());
        auto fn = LoadEffectListEvent;
        fn({Engine::Value(std::move(templates)), Engine::Value(eventName),
            Engine::Value(animName)});
        return;
    }
    PlayEffects(gos, animName);
}

void AnimPlayEventEffect::PlayEffects(const std::vector<std::string>& gos,
                                      const std::string& animName) {
    ResourceManager* resources = ResourceManager::Instance();
    for (const std::string& path : gos) {
        // Empty paths are skipped, and without a ResourceManager nothing is spawned.
        if (path.empty() || !resources) continue;
        Spawned(resources->SpawnGameObject(path, false), animName);
        // The handler called in Spawned may have destroyed this component, so the rest of the list
        // is dropped.
        if (IsDestroyed()) return;
    }
}

void AnimPlayEventEffect::PlayEffects(const std::vector<std::shared_ptr<Engine::Object>>& gos,
                                      const std::string& animName) {
    for (const auto& templ : gos) {
        if (!templ) continue;
        Spawned(PrefabPoolManager::Instantiate(templ), animName);
        if (IsDestroyed()) return;
    }
}

// The EffectBase is set up before the handler runs, so the handler already finds attacker and
// target in place. An effect that failed to spawn is passed over without a call.
void AnimPlayEventEffect::Spawned(const std::shared_ptr<Engine::GameObject>& effect,
                                  const std::string& animName) {
    if (!effect) return;
    InitEffectBase(*effect);
    if (OnLoadEffectEvent) {
        auto fn = OnLoadEffectEvent;
        fn({Engine::Value(std::static_pointer_cast<Engine::Object>(effect)),
            Engine::Value(animName)});
    }
}

void AnimPlayEventEffect::InitEffectBase(Engine::GameObject& effect) {
    auto base = effect.GetComponent<EffectBase>();
    // A template that brings its own EffectBase keeps it with its settings; one is added just
    // where it is absent.
    if (!base) base = effect.AddComponent<EffectBase>();
    Engine::Transform* model = transform();
    Engine::Transform* owner = model->parent() ? model->parent() : model;
    // Weak references, so the effect does not keep the model's transform alive.
    base->attacker = Engine::WeakRef<Engine::Transform>(owner);
    base->target = Engine::WeakRef<Engine::Transform>(owner);
}

// Releases the handlers together with whatever they captured.
void AnimPlayEventEffect::OnDestroy() {
    LoadEffectListEvent = nullptr;
    OnLoadEffectEvent = nullptr;
}

}  // namespace Kiv
