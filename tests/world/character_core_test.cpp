// The character core: joints under the model, the turning part, automatic turning, the timed
// scale, the path watch over a real navigation agent, and what a pooled shell carries over.
#include "CharacterFixture.h"

#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"

namespace {

using Kiv::AnimationID;
using Kiv::B3::Base::Character;
using KivTest::CharacterFixture;
using KivTest::TestSoldier;
using KivTest::WorldCatalogue;

float YawOf(const Engine::Quaternion& q) {
    return q.eulerAngles().y;
}

struct CharacterCoreTest : CharacterFixture {};

TEST_F(CharacterCoreTest, JointsAreFoundActiveFirstAndCachedUntilANewSearchRoot) {
    auto soldier = Make(21);
    Engine::Transform* fire = soldier->FireTransform();
    ASSERT_NE(fire, nullptr);
    // The inactive "gua_fire" comes first depth first; the active one wins.
    EXPECT_TRUE(fire->gameObject()->activeSelf());
    EXPECT_EQ(fire->parent(), soldier->GetModel()->transform());
    EXPECT_EQ(soldier->SpinTransform()->gameObject()->name(), "gua_spine");
    EXPECT_EQ(soldier->HpTransform()->localPosition().y, 2);
    EXPECT_EQ(soldier->ViewTransform(), soldier->GetModel()->transform());
    // A missing joint is looked up once: one added later is found only under a new root.
    EXPECT_EQ(soldier->HeadTransform(), nullptr);
    auto added = Engine::GameObject::Create("gua_head");
    added->transform()->SetParent(soldier->GetModel()->transform(), false);
    EXPECT_EQ(soldier->HeadTransform(), nullptr);
    soldier->InitGua(soldier->GetModel()->transform());
    EXPECT_EQ(soldier->HeadTransform(), added->transform());
    added->transform()->SetParent(nullptr);
    Engine::DestroyImmediate(added);

    // With only an inactive one, that one is the joint.
    auto tower = Make(22, WorldCatalogue::kTower);
    ASSERT_NE(tower->HeadTransform(), nullptr);
    EXPECT_FALSE(tower->HeadTransform()->gameObject()->activeSelf());
}

TEST_F(CharacterCoreTest, TheTurningPartIsTheModelsHeadElseTheObjectItself) {
    auto soldier = Make(23);
    EXPECT_EQ(soldier->ActionPart(), soldier->transform());
    soldier->transform()->set_rotation(Engine::Quaternion::Euler(0, 30, 0));
    EXPECT_NEAR(YawOf(soldier->ActionPartRot()), 30, 1e-3);

    auto tower = Make(24, WorldCatalogue::kTower);
    Engine::Transform* head = tower->ActionPart();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject()->name(), "head");
    // Its local rotation keeps only the turn about z.
    const Engine::Vector3 e = head->localEulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
    EXPECT_NEAR(e.z, 50, 1e-3);
    tower->ActionPartRotateTo(Engine::Quaternion::Euler(0, 90, 0));
    auto [position, rot, actRot] = tower->SyncTransformInfo();
    EXPECT_NEAR(YawOf(actRot), 90, 1e-3);
    EXPECT_NEAR(YawOf(rot), 0, 1e-3);
    // The animation player sits on the head, beside the animator.
    ASSERT_NE(tower->GetAnimationPlayer(), nullptr);
    EXPECT_EQ(tower->GetAnimationPlayer()->gameObject(), head->gameObject());
}

TEST(CharacterRotateCross, ArcsWrapPastZeroAndIncludeTheirEnds) {
    struct Case {
        float before, after, middle;
        bool direct, crossed;
    } cases[] = {
        {350, 365, 10, true, false},  // 350 -> 5 wraps, 10 is past its end
        {365, 380, 10, true, true},   // 5 -> 20
        {10, 20, 10, true, true},     // inclusive start
        {10, 20, 20, true, true},     // inclusive end
        {10, 20, 21, true, false},   {20, 10, 15, false, true},  // turning back
        {5, -5, 0, false, true},                                 // 5 -> 355 backwards, wrapping
        {5, -5, 10, false, false},   {10.9f, 20.9f, 10, true, true},  // whole degrees, truncated
        {10, 20, 370, true, false},  // the end angle is not normalised
        {-10, -3, -5, true, false},  // -10 -> 350, -3 -> 357: -5 is not in [350, 357]
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Character::IsRotateCross(c.before, c.after, c.middle, c.direct), c.crossed)
            << c.before << " -> " << c.after << " middle " << c.middle;
    }
    // Out-of-range floats do not overflow the integer arithmetic.
    EXPECT_FALSE(Character::IsRotateCross(std::numeric_limits<float>::max(), 1e30f, 10, true));
    EXPECT_FALSE(Character::IsRotateCross(std::nanf(""), 5, 10, true));
}

TEST_F(CharacterCoreTest, AutomaticTurnStepsPerFrameAndEndsExactlyOnItsEndAngle) {
    auto tower = Make(25, WorldCatalogue::kTower);
    tower->SetAutoRotateHead(350, 10, true, 15);
    EXPECT_FALSE(tower->IsAutoFinish());
    Step();
    EXPECT_NEAR(YawOf(tower->ActionPartRot()), 5, 1e-3);  // 365 degrees
    EXPECT_FALSE(tower->IsAutoFinish());
    Step();
    EXPECT_NEAR(YawOf(tower->ActionPartRot()), 10, 1e-3);
    EXPECT_TRUE(tower->IsAutoFinish());
    Step();  // finished: no more turning
    EXPECT_NEAR(YawOf(tower->ActionPartRot()), 10, 1e-3);

    // A step of 0 ends only when the end angle is the base angle, in whole degrees.
    tower->SetAutoRotateHead(30, 40, true, 0);
    Step(3);
    EXPECT_FALSE(tower->IsAutoFinish());
    tower->SetAutoRotateHead(30, 30.5f, false, 0);
    Step();
    EXPECT_TRUE(tower->IsAutoFinish());
    EXPECT_NEAR(YawOf(tower->ActionPartRot()), 30.5f, 1e-3);
}

TEST_F(CharacterCoreTest, TimedScaleSlowsTowardsItsTargetAndLandsOnIt) {
    auto soldier = Make(26);
    Engine::Transform* model = soldier->GetModel()->transform();
    soldier->SetScale({2, 2, 2}, 0.5f);
    // Each frame moves a growing fraction of the way left from the current scale.
    const float expected[] = {1.25f, 1.625f, 1.90625f, 2};
    for (float x : expected) {
        Step();
        EXPECT_NEAR(model->localScale().x, x, 1e-3);
        EXPECT_NEAR(model->localScale().z, x, 1e-3);
    }
    // A time of 0 applies the scale on the next frame.
    soldier->SetScale({3, 3, 3}, 0);
    EXPECT_FLOAT_EQ(model->localScale().y, 2);
    Step();
    EXPECT_FLOAT_EQ(model->localScale().y, 3);
    // The plain form is immediate.
    soldier->SetScale(Engine::Vector3{0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(model->localScale().x, 0.5f);
}

TEST_F(CharacterCoreTest, PathWatchRepeatsTheRequestOnlyWhenTheDistanceGrows) {
    Engine::NavMesh::AddArea(Engine::Rect(-50, -50, 100, 100));
    auto soldier = Make(27);
    soldier->watchPath = false;
    soldier->SetPosition({0, 0, 0});
    Engine::NavMeshAgent* agent = soldier->Agent();
    agent->speed = 8;  // 1 unit per frame

    // No agent work yet: no path known, the distance reads as none.
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), Character::_disInf);

    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    soldier->WatchPath();  // still being computed: unchanged
    EXPECT_FLOAT_EQ(soldier->lastDistance(), Character::_disInf);
    Step();  // the agent computes its path and walks a first unit
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), 9);
    Step(2);
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), 7);

    // Pushed back: the distance grew, so the agent is asked again for its own destination,
    // each frame until it is back within the last distance seen.
    soldier->SetPosition({-5, 0, 0});
    int requests = 0;
    for (int frame = 0; frame < 20; ++frame) {
        soldier->WatchPath();
        if (!agent->pathPending()) break;
        ++requests;
        EXPECT_FLOAT_EQ(soldier->lastDistance(), 7);
        Step();
    }
    EXPECT_EQ(requests, 8);  // 15 down to 7, one unit a frame
    EXPECT_FLOAT_EQ(soldier->lastDistance(), 7);
    EXPECT_FLOAT_EQ(agent->destination().x, 10);

    // Arrived: 0 counts as no distance.
    Step(10);
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->GetPosition().x, 10);
    EXPECT_FLOAT_EQ(soldier->lastDistance(), Character::_disInf);

    // A partial path (the target is off the ground) leaves the last distance alone.
    ASSERT_TRUE(agent->SetDestination({80, 0, 0}));
    Step();
    EXPECT_EQ(agent->pathStatus(), Engine::NavMeshPathStatus::PathPartial);
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), Character::_disInf);
    Step(3);
    const float before = soldier->lastDistance();
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), before);

    // A disabled agent is no agent.
    ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
    Step(2);
    soldier->WatchPath();
    EXPECT_LT(soldier->lastDistance(), Character::_disInf);
    agent->set_enabled(false);
    soldier->WatchPath();
    EXPECT_FLOAT_EQ(soldier->lastDistance(), Character::_disInf);
}

TEST_F(CharacterCoreTest, APooledShellKeepsWhatClearLeavesAndLosesTheRest) {
    auto soldier = Make(28);
    soldier->SetObjectLayer(9);
    soldier->SetAutoRunSwitch(false);
    soldier->SetRunAnimationId(AnimationID::walk);
    int changes = 0;
    soldier->SetOnChangeAnimationCallback([&](const std::vector<Engine::Value>&) { ++changes; });
    soldier->PlayAnimation(AnimationID::attack, true, 44);
    EXPECT_EQ(changes, 1);
    soldier->Destroy();
    EXPECT_EQ(WorldCatalogue::Outstanding(WorldCatalogue::kSoldier), 0);

    auto again = Make(29);
    EXPECT_EQ(again.get(), soldier.get());  // the same shell from the pool
    EXPECT_EQ(again->GetObjectLayer(), 9);
    EXPECT_EQ(again->runAnimationId(), AnimationID::walk);
    EXPECT_EQ(again->animationCallbackId(), 0);
    EXPECT_EQ(again->lastAnimationId(), AnimationID::stand);
    again->PlayAnimation(AnimationID::attack, true, 1);
    EXPECT_EQ(changes, 1);  // the old life's callback is gone
    EXPECT_TRUE(again->IsAutoFinish());
}

}  // namespace
