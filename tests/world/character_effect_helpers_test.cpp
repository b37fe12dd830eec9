// The small animation and effect helpers that building models carry: the animator speed curve
// and the effect held for a while on the battle clock.
#include "CharacterFixture.h"

#include "engine/anim/Animator.h"
#include "engine/math/AnimationCurve.h"
#include "world/AnimationSpeed.h"
#include "world/ExplodeEffectHolder.h"

namespace {

using KivTest::CharacterFixture;
using KivTest::WorldCatalogue;

struct EffectHelpersTest : CharacterFixture {};

TEST_F(EffectHelpersTest, ASpeedCurveDrivesTheAnimatorForTheTimeOfItsLastKey) {
    auto building = Engine::GameObject::Create("building");
    auto animator = building->AddComponent<Engine::Animator>();
    auto speed = building->AddComponent<Kiv::AnimationSpeed>();
    speed->animatorObject = building;
    speed->curve = Engine::AnimationCurve::Linear(0, 1, 0.5f, 3);
    speed->StartAnimate();
    // Each frame takes the curve at the time reached before that frame.
    const float expected[] = {1, 1.5f, 2, 2.5f, 3};
    for (float s : expected) {
        ASSERT_TRUE(speed->isStart());
        Step();
        EXPECT_NEAR(animator->speed(), s, 1e-4);
    }
    EXPECT_FALSE(speed->isStart());  // 0.5 s, not one second per key
    Step();
    EXPECT_NEAR(animator->speed(), 3, 1e-4);
    speed->StartAnimate();
    speed->StopAnimate();
    EXPECT_FALSE(speed->isStart());
    EXPECT_FLOAT_EQ(animator->speed(), 1);

    auto bare = Engine::GameObject::Create("bare")->AddComponent<Kiv::AnimationSpeed>();
    bare->StartAnimate();
    EXPECT_FALSE(bare->isStart());
    EXPECT_EQ(log->Count("当前GameObject没有Animator无法启动AnimationSpeed"), 1);
}

TEST_F(EffectHelpersTest, AHeldEffectGoesBackToThePoolOnceItsTimeIsOut) {
    auto holderObject = Engine::GameObject::Create("ruin");
    auto holder = holderObject->AddComponent<Kiv::ExplodeEffectHolder>();
    auto effect = WorldCatalogue::Spawn(WorldCatalogue::kSoldier);
    effect->transform()->SetParent(holderObject->transform(), false);
    holder->AddEffect(effect);
    holder->SetLifeTime(0.3f);
    Step(2);  // 0.05 s left
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->parent(), holderObject->transform());
    Step();
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->parent(), poolObject->transform());
    // Handed out again, the same object is not taken back a second time.
    auto again = WorldCatalogue::Spawn(WorldCatalogue::kSoldier);
    EXPECT_EQ(again, effect);
    Step(3);
    EXPECT_TRUE(again->activeSelf());
    WorldCatalogue::Despawn(again);
}

}  // namespace
