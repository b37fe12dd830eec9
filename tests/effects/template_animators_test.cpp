// Template animators on transforms: the timed rotation passes (also from Lua) and the random
// drift out and back.
#include <gtest/gtest.h>

#include <memory>

#include "EffectFixture.h"
#include "effects/RandomTime2MoveLeftRight.h"
#include "effects/RotationAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "support/LuaScript.h"

namespace {

using Engine::Vector3;

// Compares axis by axis, so a failure names the axis that is off. The tolerance absorbs the
// rounding of angles and fractions.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// StartRotation splits duration into passes of onceDuration: 2 / 0.5 gives the 4 in times. With
// steps of 0.125 s a pass takes four steps, so step 16 ends the last one and steps 17 to 20 run
// idle.
TEST(RotationAnimationTest, FourPassesEachFromTheStartAndAPassOfNoLengthEndsAtOnce) {
    Engine::Runtime runtime;
    Kiv::RotationAnimation::RegisterTypes();
    auto go = Engine::GameObject::Create("door");
    go->transform()->set_eulerAngles({0, 30, 0});
    auto rot = go->AddComponent<Kiv::RotationAnimation>();
    rot->duration = 2;
    rot->onceDuration = 0.5f;
    rot->y = 80;  // x and z stay as they are
    rot->StartRotation();
    EXPECT_EQ(rot->times, 4);
    int passes = 0;
    for (int step = 1; step <= 20; ++step) {
        runtime.Step(0.125);
        // Half of the way from 30 to 80 is 55. Reading 55 again at steps 6, 10 and 14 shows that a
        // pass begins at 30 again and does not go on from 80.
        if (step % 4 == 2 && step < 16)  // halfway through a pass
            ExpectNear(go->transform()->eulerAngles(), {0, 55, 0});
        if (step % 4 == 0 && step <= 16) {
            ExpectNear(go->transform()->eulerAngles(), {0, 80, 0});
            ++passes;
            // The ends of the first three passes, at steps 4, 8 and 12, leave the animation
            // started; the fourth clears the flag in the same step.
            EXPECT_EQ(rot->IsStart(), step < 16) << step;
        }
    }
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(rot->nowTimes, 4);
    ExpectNear(go->transform()->eulerAngles(), {0, 80, 0});  // idle after the last pass

    // No step follows this start, so the end angle has to be set inside StartRotation itself. The
    // new target of 45 differs from the 80 already reached, which makes the change visible.
    rot->onceDuration = 0;
    rot->y = 45;
    rot->StartRotation();
    EXPECT_FALSE(rot->IsStart());
    ExpectNear(go->transform()->eulerAngles(), {0, 45, 0});
}

TEST(RandomTime2MoveLeftRightTest, DriftsOutWaitsComesBackRestsAndStartsAgain) {
    Engine::Runtime runtime;
    Kiv::RandomTime2MoveLeftRight::RegisterTypes();
    auto go = Engine::GameObject::Create("cloud");
    go->transform()->set_localPosition({1, 2, 3});
    go->SetActive(false);
    auto drift = go->AddComponent<Kiv::RandomTime2MoveLeftRight>();
    // Ranges with equal ends fix each draw: 1 s out, 0.5 s waiting, 1 s back, 0.25 s resting, over
    // a distance of 4.
    drift->m_randomMoveTimeRange = {1, 1};
    drift->m_randomWaitTimeRange = {0.5f, 0.5f};
    drift->m_randomWaitRangeTimeEnd = {0.25f, 0.25f};
    drift->m_distance = {4, 4};
    go->SetActive(true);
    const Vector3 org(1, 2, 3);
    struct At {
        int step;  // of 0.25 s
        Vector3 pos;
    } expected[] = {
        {1, org + Vector3(-1, 0, 0)},
        {3, org + Vector3(-3, 0, 0)},
        {4, org + Vector3(-3, 0, 0)},  // the far point itself is never set
        {6, org + Vector3(-3, 0, 0)},  // t 1.5: still waiting
        {7, org + Vector3(-3, 0, 0)},  // on the way back, a quarter done
        {9, org + Vector3(-1, 0, 0)},
        {11, org + Vector3(-1, 0, 0)},  // back, resting
        {12, org},
        {13, org + Vector3(-1, 0, 0)},  // a new cycle
    };
    int step = 0;
    for (const auto& e : expected) {
        // Rows hold step counts from the beginning and must stay in rising order, because the loop
        // only runs forward to the next one.
        while (step < e.step) {
            runtime.Step(0.25);
            ++step;
        }
        ExpectNear(go->transform()->localPosition(), e.pos);
    }

    // Drawn ranges include both ends and follow the seed.
    drift->m_distance = {10, 30};
    Engine::Random::InitState(5);
    drift->InitInfo();
    const float first = drift->_dis;
    // Seeding again puts the generator back where it was before the first draw, so the second
    // distance must be exactly equal.
    Engine::Random::InitState(5);
    drift->InitInfo();
    EXPECT_EQ(drift->_dis, first);
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 30);
}

// A suite name of its own is needed, because gtest does not let plain tests and fixture tests
// share one.
struct RotationAnimationLua : KivTest::EffectFixture {};

TEST_F(RotationAnimationLua, LuaStartsAPassAndReadsItsState) {
    auto go = Engine::GameObject::Create("gate");
    auto rot = go->AddComponent<Kiv::RotationAnimation>();
    lua().SetGlobal("rot", rot);
    KivTest::RunLua(lua(), R"(
        rot.duration = 1
        rot.onceDuration = 0.5
        rot.z = 40
        before = rot:IsStart()
        rot:StartRotation()
        after = rot:IsStart()
    )");
    EXPECT_FALSE(lua().GetGlobal<bool>("before"));
    EXPECT_TRUE(lua().GetGlobal<bool>("after"));
    // The script's values give 1 / 0.5 = 2 passes, and StartRotation has already filled endRot
    // from z. No step has run by then.
    EXPECT_EQ(rot->times, 2);
    EXPECT_EQ(rot->endRot.z, 40);
    KivTest::RunLua(lua(), "rot.reStart = true");
    EXPECT_TRUE(rot->reStart);
}

}  // namespace
