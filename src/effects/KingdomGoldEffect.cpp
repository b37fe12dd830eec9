/*
 * Coming into view sets flag, and Update holds the cycle until it can take the shared start slot
 * in lastStartTime; after that totalTime counts to intervalTime, the sparkle is replayed and
 * HitEvent is called. Clear gives up both the sparkle and the callback.
 */
#include "effects/KingdomGoldEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/ResourceManager.h"

namespace Kiv {

float KingdomGoldEffect::lastStartTime = 0;

void KingdomGoldEffect::RegisterTypes() {
    // The two visibility handlers are not overrides, so they are registered by name as messages.
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<KingdomGoldEffect, Engine::Behaviour>("Kiv.KingdomGoldEffect")
            .Field("intervalTime", &KingdomGoldEffect::intervalTime)
            .Field("effectPath", &KingdomGoldEffect::effectPath)
            .Field("delay", &KingdomGoldEffect::delay)
            .Message("OnBecameVisible", &KingdomGoldEffect::OnBecameVisible)
            .Message("OnBecameInvisible", &KingdomGoldEffect::OnBecameInvisible);
        return true;
    }();
    (void)done;
}

void KingdomGoldEffect::Start() {
    ResourceManager* rm = ResourceManager::Instance();
    // With no path there is no sparkle, yet the cycle still runs and HitEvent is still called.
    if (!rm || effectPath.empty()) return;
    effect = rm->SpawnGameObject(effectPath);
    if (!effect) return;
    effect->transform()->SetParent(transform(), false);
    effect->SetActive(false);
}

void KingdomGoldEffect::OnBecameVisible() {
    isVisible = true;
    flag = true;
    totalTime = 0;
}

void KingdomGoldEffect::OnBecameInvisible() {
    isVisible = false;
    if (effect && !effect->IsDestroyed()) effect->SetActive(false);
}

void KingdomGoldEffect::Update() {
    // With delay 0.3 and the slot free, the first of two instances seen together takes it, and the
    // other waits until more than 0.3 seconds later.
    if (flag && Engine::Time::realtimeSinceStartup() - lastStartTime > delay) {
        lastStartTime = Engine::Time::realtimeSinceStartup();
        flag = false;
    }
    if (!isVisible || flag) return;
    totalTime += Engine::Time::deltaTime();
    if (totalTime <= intervalTime) return;
    totalTime = 0;
    if (effect && !effect->IsDestroyed()) {
        effect->SetActive(false);
        effect->SetActive(true);  // replays from the start
    }
    if (HitEvent) {
        auto callback = HitEvent;  // it may clear itself
        callback({});
    }
}

void KingdomGoldEffect::Clear() {
    if (effect) {
        if (ResourceManager* rm = ResourceManager::Instance()) rm->DeSpawnGameObject(effect);
        effect = nullptr;
    }
    HitEvent = nullptr;
}

}  // namespace Kiv
