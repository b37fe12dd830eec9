/*
 * Start launches an endless routine that waits a second, then alternates a report with another
 * wait. Report holds no state: it searches the scene afresh on each call, so it can also be called
 * without an instance.
 */
#include "effects/ParticleStatistics.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "util/Debugger.h"

namespace Kiv {

void ParticleStatistics::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<ParticleStatistics, Engine::Behaviour>(
            "Kiv.ParticleStatistics");
        return true;
    }();
    (void)done;
}

void ParticleStatistics::Start() {
    StartCoroutine(Run());
}

Engine::Routine ParticleStatistics::Run() {
    co_await Engine::WaitForSeconds{1};
    for (;;) {
        Report();
        co_await Engine::WaitForSeconds{1};
    }
}

void ParticleStatistics::Report() {
    const auto systems = Engine::FindObjectsOfType<Engine::ParticleSystem>();
    int total = 0;
    for (const auto& ps : systems) {
        const int count = ps->particleCount();
        const std::string& name = ps->gameObject()->name();
        // Exactly 20 is not logged. For counts of 25, 20 and 0, the first and last systems get a
        // line and the total is 45.
        if (count > 20) Debugger::Log("粒子数大于20:{0}, {1}", name, count);
        // Zero is included, so an idle system appears in each report.
        if (count <= 0) Debugger::Log("粒子数小于0:{0}", name);
        total += count;
    }
    Debugger::Log("ParticleSystem个数：{0}，ParticleCount总数:{1}",
                  static_cast<int>(systems.size()), total);
}

}  // namespace Kiv
