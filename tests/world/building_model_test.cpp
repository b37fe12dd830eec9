// The building's model from creation to destruction: where it stands, what is found on it, its
// replacement, its visibility, and what the pool gets back.
#include <gtest/gtest.h>

#include <string>

#include "BuildingFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "world/AnimationPlayer.h"
#include "world/AnimationSpeed.h"
#include "world/building/Building.h"

namespace KivTest {
namespace {

using Kiv::B3::Base::Building;

class BuildingModelTest : public BuildingFixture {};

TEST_F(BuildingModelTest, TheModelStandsOnTheNodeWithItsBaseJointsAndCurvesFound) {
    auto b = Shell(1);
    b->SetPosition({4, 0, -2});
    b->transform()->set_localScale({2, 2, 2});
    b->SetObjectLayer(7);
    b->InitAssetPath(kHouse, 1, 2, 3);
    b->Init(1);

    auto model = b->GetModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform()->parent(), b->transform());
    EXPECT_TRUE(model->activeSelf());
    // Spawned below the ground, then put on the node with an identity local pose.
    EXPECT_EQ(model->transform()->localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_EQ(model->transform()->localScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(model->transform()->position(), Engine::Vector3(4, 0, -2));
    EXPECT_EQ(b->GetModelTransform(), model->transform());
    // The mesh part wins over an earlier skinned one; "plate" has no changeable name.
    EXPECT_EQ(b->base(), Child(model.get(), "body/b1"));
    EXPECT_EQ(model->layer(), 7);
    EXPECT_EQ(Child(model.get(), "body/b1")->layer(), 7);
    // The curve under the inactive lamp is not taken.
    ASSERT_EQ(b->animationSpeeds().size(), 1u);
    EXPECT_EQ(b->animationSpeeds()[0]->gameObject(), Child(model.get(), "decor"));
    // Joints in one pass over the model, inactive nodes included: the lamp's comes first.
    EXPECT_EQ(b->HpTransform(), Child(model.get(), "lamp/gua_hp")->transform());
    // No "head": the building turns as a whole, and its player sits on the model.
    EXPECT_EQ(b->ActionPart(), b->transform());
    EXPECT_EQ(b->GetAnimationPlayer(), model->GetComponent<Kiv::AnimationPlayer>().get());
    EXPECT_EQ(b->GetBottomIndex(), 1);
    EXPECT_EQ(b->GetBottomShadowIndex(), 2);
    EXPECT_EQ(b->GetPaintShadowIndex(), 3);
    EXPECT_EQ(objects().GetObject(1), b);
}

TEST_F(BuildingModelTest, ASecondInitWithTheSameIdFailsBeforeAnyModelIsBuilt) {
    auto first = MakeBuilding(5);
    auto second = Shell(6);
    second->InitAssetPath(kHouse2, 0, 0, 0);
    const size_t handedOut = pool->HandedOutCount();
    EXPECT_ANY_THROW(second->Init(5));
    EXPECT_EQ(pool->HandedOutCount(), handedOut);
    EXPECT_FALSE(second->GetModel());
    EXPECT_EQ(objects().GetObject(5), first);
}

TEST_F(BuildingModelTest, MetamorphoseReplacesOnlyTheModel) {
    auto b = MakeBuilding(2);
    auto oldModel = b->GetModel();
    auto oldPlayer = b->GetAnimationPlayer();
    b->PlayAnimation(Kiv::AnimationID::stand, true, 4);  // arms the old player
    ASSERT_TRUE(oldPlayer->HitEvent);
    const size_t handedOut = pool->HandedOutCount();

    b->Metamorphose(kHouse2);
    auto model = b->GetModel();
    ASSERT_TRUE(model);
    EXPECT_NE(model, oldModel);
    EXPECT_EQ(model->name(), "House2(Clone)");
    EXPECT_EQ(b->modelPath(), kHouse2);
    EXPECT_EQ(model->transform()->parent(), b->transform());
    EXPECT_EQ(b->GetId(), 2);
    EXPECT_EQ(objects().GetObject(2), b);
    // The skinned part is the base when there is no mesh part; joints are found on the new model.
    EXPECT_EQ(b->base(), Child(model.get(), "b3"));
    EXPECT_EQ(b->HpTransform(), Child(model.get(), "gua_hp")->transform());
    EXPECT_TRUE(b->animationSpeeds().empty());
    // The old model is parked in the pool, inactive, and its player calls nobody.
    EXPECT_EQ(pool->HandedOutCount(), handedOut);
    EXPECT_FALSE(oldModel->activeSelf());
    EXPECT_NE(oldModel->transform()->parent(), b->transform());
    EXPECT_FALSE(oldPlayer->HitEvent);
    EXPECT_NE(b->GetAnimationPlayer(), oldPlayer);

    b->UpdateBuilding(kHouse);
    EXPECT_EQ(b->GetModel()->name(), "House(Clone)");
    EXPECT_EQ(b->base(), Child(b->GetModel().get(), "body/b1"));
}

TEST_F(BuildingModelTest, DestroyGivesEverythingBackAndTheShellKeepsItsPathsForItsNextLife) {
    const size_t before = pool->HandedOutCount();
    auto b = MakeBuilding(3);
    auto model = b->GetModel();
    b->Metamorphose(kHouse2);
    b->Destroy();
    EXPECT_EQ(pool->HandedOutCount(), before);
    EXPECT_FALSE(objects().GetObject(3));
    EXPECT_FALSE(b->GetModel());
    EXPECT_FALSE(b->gameObject()->activeSelf());

    // The next building of the type is the same shell; without new paths it builds the last.
    auto again = Shell(4);
    EXPECT_EQ(again, b);
    again->Init(4);
    ASSERT_TRUE(again->GetModel());
    EXPECT_EQ(again->GetModel()->name(), "House2(Clone)");
    EXPECT_EQ(again->GetBottomShadowIndex(), 2);
    again->Destroy();
    EXPECT_EQ(pool->HandedOutCount(), before);
}

TEST_F(BuildingModelTest, VisibilityOperationsShowAndHideTheRightNodes) {
    auto b = MakeBuilding(7);
    Engine::GameObject* model = b->GetModel().get();
    Engine::GameObject* base = Child(model, "body/b1");
    Engine::GameObject* flag = Child(model, "decor/flag");
    Engine::GameObject* lamp = Child(model, "lamp");

    b->HideBase(true);
    EXPECT_FALSE(base->activeSelf());
    b->HideBase(false);  // shows it again
    EXPECT_TRUE(base->activeSelf());

    b->HideNodeByName("flag", true);
    EXPECT_FALSE(flag->activeSelf());
    b->HideNodeByName("flag", false);
    EXPECT_TRUE(flag->activeSelf());
    b->HideNodeByName("lamp", false);  // found while inactive
    EXPECT_TRUE(lamp->activeSelf());
    b->HideNodeByName("nothing", true);

    b->SetModel(false);
    EXPECT_FALSE(model->activeSelf());
    b->ShowModel(true);
    EXPECT_TRUE(model->activeSelf());
    b->ShowModel(false);
    EXPECT_FALSE(model->activeSelf());

    // The pooled model goes back as the template has it, and the next building gets it so.
    b->HideBase(true);
    b->HideNodeByName("flag", true);
    b->HideNodeByName("lamp", false);
    b->HideNodeByName("lamp", true);
    b->Destroy();
    auto next = MakeBuilding(17);
    ASSERT_EQ(next->GetModel().get(), model);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_TRUE(base->activeSelf());
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_FALSE(lamp->activeSelf());
}

TEST_F(BuildingModelTest, WithoutAModelTheCheckedReadsFailAndTheRestDoNothing) {
    // A template that does not spawn: the error reaches the caller, the building is registered
    // without a model, and it still goes away cleanly.
    auto b = Shell(8);
    b->InitAssetPath("Assets/Models/Missing.prefab", 0, 0, 0);
    const size_t handedOut = pool->HandedOutCount();
    EXPECT_ANY_THROW(b->Init(8));
    EXPECT_EQ(objects().GetObject(8), b);
    EXPECT_FALSE(b->GetModel());
    EXPECT_EQ(pool->HandedOutCount(), handedOut);

    EXPECT_THROW(b->SetModel(true), std::logic_error);
    EXPECT_THROW(b->GetModelTransform(), std::logic_error);
    b->ShowModel(true);
    b->HideBase(true);
    b->HideNodeByName("b1", true);
    b->ResetBatch();
    const auto rot = b->transform()->rotation();
    b->Rotateto(Engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(b->transform()->rotation(), rot);

    b->Destroy();
    EXPECT_FALSE(objects().GetObject(8));
    EXPECT_EQ(pool->HandedOutCount(), handedOut - 1);
}

TEST_F(BuildingModelTest, BuildingsTurnButDoNotMove) {
    auto b = MakeBuilding(9);
    b->SetPosition({1, 0, 1});
    b->Goto({20, 0, 20}, 1);
    Step(3);
    EXPECT_EQ(b->GetPosition(), Engine::Vector3(1, 0, 1));
    const auto rot = Engine::Quaternion::Euler(0, 90, 0);
    b->Rotateto(rot);
    EXPECT_LT(Engine::Quaternion::Angle(b->transform()->rotation(), rot), 0.01f);
}

TEST_F(BuildingModelTest, ClearVideoHidesBuildingsAndLetsEverythingElseGo) {
    auto b = MakeBuilding(20);
    auto unit = Make(21);
    // An entry whose object went with its scene.
    auto gone = Make(22);
    Engine::DestroyImmediate(gone->gameObject());

    objects().ClearVideo();
    EXPECT_EQ(objects().GetObject(20), b);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(b->GetModel());
    EXPECT_FALSE(objects().GetObject(21));
    EXPECT_FALSE(unit->gameObject()->activeSelf());  // back in the pool
    EXPECT_FALSE(objects().GetObject(22));
    // Only the model that went with its scene never came back.
    EXPECT_EQ(WorldCatalogue::Outstanding(WorldCatalogue::kSoldier), 1);

    // The building's own clean-up for that case, then the battle teardown takes it.
    b->LeaveVideoScene();
    const size_t kept = pool->HandedOutCount();
    objects().Clear();
    EXPECT_TRUE(objects().Entries().empty());
    EXPECT_EQ(pool->HandedOutCount(), kept - 2);  // its model and its shell
}

TEST_F(BuildingModelTest, ChangeablePartNames) {
    const struct {
        const char* name;
        bool changeable;
    } cases[] = {{"b1", true},  {"b02_roof", true}, {"b3x", true}, {"b9", true}, {"base", false},
                 {"B1", false}, {"bx1", false},     {"b", false},  {"", false},  {"1b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Building::IsChangeMatName(c.name), c.changeable) << c.name;
}

}  // namespace
}  // namespace KivTest
