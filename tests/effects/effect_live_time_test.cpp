// How long a clip-event effect shows, from the particle systems below it.
#include <gtest/gtest.h>

#include <vector>

#include "effects/EffectBase.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

namespace {

// The settings of one particle system, copied onto a child object of its own.
struct System {
    float duration, startDelay;
    bool loop, active;
};

// The expected time is the largest duration plus start delay, raised to 2 if it is less: 3 + 0.5 =
// 3.5 beats 2 + 0, while 1 + 0.5 gives 2. One looping system makes it -1 whatever the others last.
// Inactive children count in both rules.
TEST(EffectLiveTimeTest, LongestCycleAtLeastTwoSecondsOrForEverWhenOneLoops) {
    struct Case {
        const char* name;
        std::vector<System> systems;  // each on its own child
        float expected;
    } cases[] = {
        {"no particles", {}, 2},
        {"short", {{1, 0.5f, false, true}}, 2},
        {"longest with its delay", {{3, 0.5f, false, true}, {2, 0, false, true}}, 3.5f},
        {"an inactive one counts", {{1, 0, false, true}, {4, 1, false, false}}, 5},
        {"one loops", {{3, 0, false, true}, {1, 0, true, false}}, -1},
    };
    for (const auto& c : cases) {
        // A new runtime for each case, gone at the end of the loop body.
        Engine::Runtime engine;
        auto go = Engine::GameObject::Create("fx");
        auto base = go->AddComponent<Kiv::EffectBase>();
        for (const auto& s : c.systems) {
            auto child = Engine::GameObject::Create("ps");
            child->transform()->SetParent(go->transform());
            auto ps = child->AddComponent<Engine::ParticleSystem>();
            ps->duration = s.duration;
            ps->startDelay = s.startDelay;
            ps->loop = s.loop;
            child->SetActive(s.active);
        }
        EXPECT_EQ(base->GetEffectLiveTime(), c.expected) << c.name;
    }
    // The static method measures one system with its default settings.
    Engine::Runtime engine;
    auto ps = Engine::GameObject::Create("ps")->AddComponent<Engine::ParticleSystem>();
    EXPECT_EQ(Kiv::EffectBase::GetParticleLiveTime(*ps), 5);  // 5 s, no delay
}

}  // namespace
