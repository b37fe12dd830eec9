/*
 * Keeps one clock component that samples real time in each Update and derives the frame delta from
 * the previous sample.
 */
#include "ui/UnScaledTime.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UnScaledTime::RegisterType(), true);
// The instance dies with its runtime; a later runtime makes its own.
Engine::WeakRef<UnScaledTime> g_instance;
}  // namespace

void UnScaledTime::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UnScaledTime, Engine::Behaviour>("Kiv.UnScaledTime");
    });
}

UnScaledTime* UnScaledTime::Instance() {
    (void)g_registered;
    if (auto* existing = g_instance.get()) return existing;
    auto go = Engine::GameObject::Create("_UnScaledTime");
    Engine::DontDestroyOnLoad(go);
    auto clock = go->AddComponent<UnScaledTime>();
    // Seeded with the current time; from zero, the first delta would cover everything since
    // start-up.
    clock->RealTime = Engine::Time::realtimeSinceStartup();
    g_instance = clock;
    return clock.get();
}

void UnScaledTime::Update() {
    const float now = Engine::Time::realtimeSinceStartup();
    // Computed before RealTime moves on. After a 3 s stall the delta is 1, while RealTime still
    // advances by the full 3.
    RealDeltaTime = std::clamp(now - RealTime, 0.0f, 1.0f);
    RealTime = now;
}

}  // namespace Kiv
