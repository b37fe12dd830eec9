// Components that work on live particles: the pull into a target (move, fade, end, the
// target's "Focus"), the heading of a running effect's particles, and the statistics report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectFixture.h"
#include "effects/ParticleAttractor.h"
#include "effects/ParticleStatistics.h"
#include "effects/RunningEffectRotate.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "util/Debugger.h"

// Places particles by hand with chosen positions and lifetimes, steps the engine and reads them
// back, so each expected value can be worked out on paper. The attractor tests put a target at x =
// 10 and follow the same pull whether the component is set up from C++, from a template or from
// Lua. The heading test reads back rotations instead, and the statistics test compares logged
// lines, which a listener gathers while several systems of known size are alive.
void KivLuaBindings_engine_math(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::Vector3;

// Keeps the messages in arrival order, so a whole report can be compared, its sequence included.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

// The lifetime used up is 1 - remaining / startLife: 2 and 0.4 give 0.8. The three colour channels
// differ and alpha is full, so a fade that touched the wrong channel would show.
ParticleSystem::Particle At(const Vector3& pos, float startLife, float remaining) {
    ParticleSystem::Particle p;
    p.position = pos;
    p.startLifetime = startLife;
    p.remainingLifetime = remaining;
    p.startColor = {10, 20, 30, 255};
    return p;
}

// The runtime is declared first because members are built in that order and destroyed in reverse:
// the objects below are created after it and released before it.
struct ParticleAttractorTest : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<GameObject> fx = GameObject::Create("coins");
    std::shared_ptr<GameObject> goal = GameObject::Create("chest");
    std::shared_ptr<ParticleSystem> ps = fx->AddComponent<ParticleSystem>();
    std::shared_ptr<Engine::Animator> anim = goal->AddComponent<Engine::Animator>();
    std::shared_ptr<Kiv::ParticleAttractor> attractor;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::ParticleAttractor::RegisterTypes();
        goal->transform()->set_position({10, 0, 0});
        auto c = std::make_shared<Engine::AnimatorController>();
        auto idle = std::make_shared<Engine::AnimationClip>();
        idle->set_name("idle");
        idle->length = 1;
        auto focus = std::make_shared<Engine::AnimationClip>();
        focus->set_name("Focus");
        focus->length = 1;
        c->animationClips = {idle, focus};
        // Idle is the default state, so Focused() turns true only once something has switched the
        // animator to Focus.
        c->states = {{"idle", "idle", 1}, {"Focus", "Focus", 1}};
        c->defaultState = "idle";
        anim->set_runtimeAnimatorController(c);
        attractor = fx->AddComponent<Kiv::ParticleAttractor>();
        attractor->target = Engine::WeakRef<Engine::Transform>(goal->transform());
        // Particles are pulled once half their lifetime is used up.
        attractor->attractByLifetimePrecent = 0.5f;
    }
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
    bool Focused() const { return anim->GetCurrentAnimatorStateInfo(0).IsName("Focus"); }
};

TEST_F(ParticleAttractorTest, LateParticlesMoveFadeAndEndAtTheTarget) {
    attractor->speedCurve = Engine::AnimationCurve::Constant(0, 1, 0.5f);
    ps->SetParticles(std::vector<ParticleSystem::Particle>{
        At({0, 0, 0}, 2, 1.5f),     // a quarter of its life: left alone
        At({0, 0, 0}, 2, 0.4f),     // f 0.8: pulled 0.8 x 0.5 of the way
        At({9, 0, 0}, 2, 0.4f),     // ends up 0.6 away: faded
        At({9.9f, 0, 0}, 2, 0.4f),  // ends up within the kill distance
    });
    // The pull covers f x curve = 0.8 x 0.5 = 0.4 of the distance left: from 0 to 4, from 9 to
    // 9.4, and from 9.9 to 9.94, which is 0.06 from the target and ends that particle.
    engine.Step(0.02);
    std::vector<ParticleSystem::Particle> out(8);
    ASSERT_EQ(ps->GetParticles(out), 3);
    EXPECT_EQ(out[0].position.x, 0);
    EXPECT_EQ(out[0].startColor.a, 255);
    // The tolerance also fixes which lifetime counts: taking the step's 0.02 s off first would
    // give f 0.81 and x 4.05.
    EXPECT_NEAR(out[1].position.x, 4, 1e-4f);
    EXPECT_EQ(out[1].startColor.a, 255);  // farther than the fade distance
    EXPECT_EQ(out[1].startColor.r, 10);
    EXPECT_NEAR(out[2].position.x, 9.4f, 1e-4f);
    EXPECT_EQ(out[2].startColor.a, 33);  // trunc(0.6^4 x 255)
    EXPECT_EQ(out[2].startColor.g, 20);  // the colour kept
    // Counted before the arrival is removed, hence 4 here against the 3 read back.
    EXPECT_EQ(attractor->numParticlesAlive, 4);
    // The particle that arrived set this off; the next test, where none arrives, expects idle.
    EXPECT_TRUE(Focused());
}

TEST_F(ParticleAttractorTest, FadeAtHalfTheFadeDistanceAndTheDefaultThreshold) {
    // No pull (the curve is 0): the alpha follows the distance alone.
    attractor->speedCurve = Engine::AnimationCurve::Constant(0, 1, 0);
    // f is 0.9, past the threshold, and the distance is 0.5, so alpha is 0.5^4 = 0.0625 of full.
    ps->SetParticles(std::vector<ParticleSystem::Particle>{At({9.5f, 0, 0}, 1, 0.1f)});
    engine.Step(0.02);
    std::vector<ParticleSystem::Particle> out(1);
    ASSERT_EQ(ps->GetParticles(out), 1);
    EXPECT_EQ(out[0].startColor.a, 15);  // trunc(0.0625 x 255)
    EXPECT_FALSE(Focused());

    // With the default fraction of 1 nothing is ever pulled; without a target nothing happens.
    attractor->attractByLifetimePrecent = 1;
    attractor->speedCurve = Engine::AnimationCurve::Constant(0, 1, 1);
    // f is 0.999, still below 1. Were it pulled, the curve of 1 would carry it almost onto the
    // target and end it.
    ps->SetParticles(std::vector<ParticleSystem::Particle>{At({9.99f, 0, 0}, 1, 0.001f)});
    engine.Step(0.02);
    EXPECT_EQ(ps->particleCount(), 1);
    // With a threshold of 0 the lifetime no longer holds the particle back, so only the lost
    // target can.
    attractor->attractByLifetimePrecent = 0;
    goal->transform()->SetParent(nullptr);
    Engine::DestroyImmediate(goal);
    engine.Step(0.02);
    EXPECT_EQ(ps->particleCount(), 1);
}

// Keys may be written with two numbers or with four; the curve here mixes both forms and must
// still come out with two keys.
TEST_F(ParticleAttractorTest, ATemplateSetsTheSpeedCurve) {
    auto t = Engine::Template::Parse(R"({"name": "coins", "components": [
        {"type": "Engine.ParticleSystem"},
        {"type": "Kiv.ParticleAttractor", "fields": {"attractByLifetimePrecent": 0.5,
         "speedCurve": [[0, 0.5], [1, 0.5, 0, 0]]}}]})");
    ASSERT_TRUE(t);
    auto go = t->Instantiate();
    auto made = go->GetComponent<Kiv::ParticleAttractor>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->speedCurve.length(), 2);
    // The target is a live object of the scene, so it is set on the instance after it is made.
    made->target = Engine::WeakRef<Engine::Transform>(goal->transform());
    auto system = go->GetComponent<ParticleSystem>();
    system->SetParticles(std::vector<ParticleSystem::Particle>{At({0, 0, 0}, 2, 0.4f)});
    engine.Step(0.02);
    std::vector<ParticleSystem::Particle> out(1);
    ASSERT_EQ(system->GetParticles(out), 1);
    EXPECT_NEAR(out[0].position.x, 4, 1e-4f);  // f 0.8 x the curve's 0.5 of the way
}

// The script below builds an AnimationCurve, so the math bindings are added on top of the
// fixture's own.
struct ParticleAttractorLua : KivTest::EffectFixture {
    void BindLua(Engine::LuaState& state) override {
        EffectFixture::BindLua(state);
        KivLuaBindings_engine_math(state);  // the curves
    }
};

TEST_F(ParticleAttractorLua, LuaSetsTheCurveTargetAndMode) {
    auto fx = GameObject::Create("coins");
    auto ps = fx->AddComponent<ParticleSystem>();
    auto goal = GameObject::Create("chest");
    goal->transform()->set_position({10, 0, 0});
    auto attractor = fx->AddComponent<Kiv::ParticleAttractor>();
    lua().SetGlobal("a", attractor);
    lua().SetGlobal("goal", goal->transform());
    // Both modes are assigned to show that Lua can reach them; Lerp comes last because the
    // position expected below lies on the straight line to the target.
    KivTest::RunLua(lua(), R"(
        local c = AnimationCurve.New()
        c:AddKey(0, 0.5)
        c:AddKey(1, 0.5)
        a.speedCurve = c
        a.target = goal
        a.attractByLifetimePrecent = 0.5
        a.killByDistance = 0.01
        a.startFadeByDistance = 0.5
        a.attractMode = ParticleAttractor.AttractMode.Slerp
        a.attractMode = ParticleAttractor.AttractMode.Lerp
        mid = a.speedCurve:Evaluate(0.5)
        keys = a.speedCurve.length
    )");
    EXPECT_FLOAT_EQ(lua().GetGlobal<float>("mid"), 0.5f);
    EXPECT_EQ(lua().GetGlobal<int>("keys"), 2);
    EXPECT_EQ(attractor->target.get(), goal->transform());
    EXPECT_EQ(attractor->killByDistance, 0.01f);
    ps->SetParticles(std::vector<ParticleSystem::Particle>{At({0, 0, 0}, 2, 0.4f)});
    Step();
    std::vector<ParticleSystem::Particle> out(1);
    ASSERT_EQ(ps->GetParticles(out), 1);
    EXPECT_NEAR(out[0].position.x, 4, 1e-4f);  // f 0.8 x the curve's 0.5 of the way
}

TEST(RunningEffectRotateTest, ParticlesTakeTheObjectsHeading) {
    Engine::Runtime engine;
    Kiv::RunningEffectRotate::RegisterTypes();
    auto go = GameObject::Create("dust");
    go->transform()->set_eulerAngles({0, 30, 0});
    auto ps = go->AddComponent<ParticleSystem>();
    // Twice the number of live particles, so the size check at the end tells a buffer made for the
    // capacity from one made for the live count.
    ps->maxParticles = 4;
    auto rot = go->AddComponent<Kiv::RunningEffectRotate>();
    std::vector<ParticleSystem::Particle> in(2, At({0, 0, 0}, 1, 1));
    // A tilted start shows that x and z are overwritten with 0 and not left alone or added to.
    in[0].rotation3D = {10, 10, 10};
    ps->SetParticles(in);
    struct Case {
        bool direction;
        float yaw;
    } cases[] = {{true, 30}, {false, -30}};
    // The second case starts from the 30 left by the first and must end at -30, so the heading is
    // set afresh each frame and does not add up.
    for (const auto& c : cases) {
        rot->_direction = c.direction;
        engine.Step(0.02);
        std::vector<ParticleSystem::Particle> out(4);
        ASSERT_EQ(ps->GetParticles(out), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(out[i].rotation3D.x, 0);
            EXPECT_NEAR(out[i].rotation3D.y, c.yaw, 1e-3f);
            EXPECT_EQ(out[i].rotation3D.z, 0);
        }
    }
    EXPECT_GE(rot->_particles.size(), 4u);
}

TEST(ParticleStatisticsTest, ReportsEverySecondFromTheFirstSecond) {
    Engine::Runtime engine;
    auto log = std::make_shared<Lines>();
    Engine::Debug::SetConsoleEcho(false);
    Kiv::Debugger::AddDebugger(log);
    auto busy = GameObject::Create("rain");
    // 21 is the smallest count above the limit of 20 and earns a line of its own; the 3 of "calm"
    // below appear only in the totals, 21 + 0 + 3 = 24.
    busy->AddComponent<ParticleSystem>()->SetParticles(
        std::vector<ParticleSystem::Particle>(21, At({0, 0, 0}, 1, 1)));
    GameObject::Create("idle")->AddComponent<ParticleSystem>();
    auto calm = GameObject::Create("calm");
    calm->AddComponent<ParticleSystem>()->SetParticles(
        std::vector<ParticleSystem::Particle>(3, At({0, 0, 0}, 1, 1)));
    GameObject::Create("stats")->AddComponent<Kiv::ParticleStatistics>();
    // Only 0.75 s, so the first report is not yet due.
    for (int i = 0; i < 3; ++i) engine.Step(0.25);
    EXPECT_TRUE(log->lines.empty());
    // The total comes to 2.75 s, enough for two reports and short of a third.
    for (int i = 0; i < 8; ++i) engine.Step(0.25);  // past 1 s and 2 s after the start
    Kiv::Debugger::RemoveDebugger(log);
    Engine::Debug::SetConsoleEcho(true);
    const std::vector<std::string> once = {"粒子数大于20:rain, 21", "粒子数小于0:idle",
                                           "ParticleSystem个数：3，ParticleCount总数:24"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(log->lines, twice);
}

}  // namespace
