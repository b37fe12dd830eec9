// The hit render animation: a second animator on a character's mesh part, reused while it plays
// controllers, taken off with the model so that a pooled model goes back without it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildingFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "support/LuaScript.h"
#include "world/building/Building.h"

namespace KivTest {
namespace {

class CharacterHitRenderTest : public BuildingFixture {};

TEST_F(CharacterHitRenderTest, OneAnimatorOnTheMeshUntilRemoved) {
    auto b = MakeBuilding(1);
    Engine::GameObject* mesh = Child(b->GetModel().get(), "body/b1");
    ASSERT_EQ(b->GetMeshTransform(), mesh->transform());
    ASSERT_FALSE(mesh->GetComponent<Engine::Animator>());

    b->AddRenderAnimate(WorldCatalogue::kShowController);
    Engine::Animator* first = b->hitAnimator();
    ASSERT_TRUE(first);
    EXPECT_EQ(mesh->GetComponent<Engine::Animator>().get(), first);
    EXPECT_TRUE(first->enabled());
    ASSERT_TRUE(first->runtimeAnimatorController());
    b->AddRenderAnimate(WorldCatalogue::kUnitController);
    EXPECT_EQ(b->hitAnimator(), first);
    EXPECT_EQ(mesh->GetComponents<Engine::Animator>().size(), 1u);
    EXPECT_TRUE(first->enabled());

    b->RemoveRenderAnimate();
    EXPECT_FALSE(b->hitAnimator());
    EXPECT_FALSE(mesh->GetComponent<Engine::Animator>());
    b->AddRenderAnimate(WorldCatalogue::kShowController);
    ASSERT_TRUE(b->hitAnimator());
    EXPECT_EQ(mesh->GetComponents<Engine::Animator>().size(), 1u);

    // A model change takes it off the model that goes back to the pool.
    b->Metamorphose(kHouse2);
    EXPECT_FALSE(b->hitAnimator());
    EXPECT_FALSE(mesh->GetComponent<Engine::Animator>());
    // The new model's first changeable part is skinned only.
    b->AddRenderAnimate(WorldCatalogue::kShowController);
    EXPECT_EQ(b->hitAnimator()->gameObject(), Child(b->GetModel().get(), "b3"));

    // Without a mesh there is nothing to animate.
    auto plain = Make(2);
    plain->AddRenderAnimate(WorldCatalogue::kShowController);
    EXPECT_FALSE(plain->hitAnimator());
}

TEST_F(CharacterHitRenderTest, LuaAddsAndRemovesIt) {
    MakeBuilding(3);
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(3)
        b:AddRenderAnimate("Assets/Anim/show.controller")
        b:RemoveRenderAnimate()
        b:AddRenderAnimate("Assets/Anim/unit.controller")
    )");
    auto b = std::dynamic_pointer_cast<Kiv::B3::Base::Building>(objects().GetObject(3));
    ASSERT_TRUE(b && b->hitAnimator());
    EXPECT_EQ(b->hitAnimator()->gameObject()->name(), "b1");
}

}  // namespace
}  // namespace KivTest
