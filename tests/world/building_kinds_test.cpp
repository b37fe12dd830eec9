// The building kinds: the arrow tower's turning head, the bunker's nearest fire joint, and the
// display building that shows only its model.
#include <gtest/gtest.h>

#include <string>

#include "BuildingFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "world/AnimationPlayer.h"
#include "world/building/ArrowTower.h"
#include "world/building/Bunker.h"
#include "world/building/DisplayBuilding.h"

namespace KivTest {
namespace {

using Kiv::B3::Base::ArrowTower;
using Kiv::B3::Base::Bunker;
using Kiv::B3::Base::DisplayBuilding;

class BuildingKindsTest : public BuildingFixture {
protected:
    // Builds a tower through the usual sequence. The head's path is set before InitAssetPath and
    // Init so that it is known by the time the model is set up; leaving it out gives a tower
    // without a head.
    std::shared_ptr<ArrowTower> Tower(int id, const std::string& model, bool withHead = true) {
        auto t = Shell<ArrowTower>(id, "ArrowTower");
        if (withHead) t->SetPartModelPath(kTowerHead);
        t->InitAssetPath(model, 0, 0, 0);
        t->Init(id);
        return t;
    }
    // Counts direct children only, which is where the head is attached. A count is needed because
    // Find stops at the first match and would not reveal a second head left over from earlier use.
    static int HeadsUnder(Engine::GameObject* model) {
        int n = 0;
        for (Engine::Transform* c : model->transform()->children())
            n += c->gameObject()->name() == "head";
        return n;
    }
};

TEST_F(BuildingKindsTest, TheTowerHeadSitsOnTheRootBoxOrAtItsDefaultHeightAndTurns) {
    // Only a box on the model's root decides the head's height. A box on a child counts as no box,
    // so the last two models share the default of 1.6.
    const struct {
        const char* model;
        float height;
    } cases[] = {{kTowerBox, 2.5f}, {kTowerChildBox, 1.6f}, {kTowerNoBox, 1.6f}};
    int id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto t = Tower(++id, c.model);
        auto model = t->GetModel();
        Engine::GameObject* head = t->upPart();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->name(), "head");
        EXPECT_EQ(head->transform()->parent(), model->transform());
        EXPECT_EQ(head->transform()->localPosition(), Engine::Vector3(0, c.height, 0));
        // Compared as an angle, since two float quaternions for the same turn need not match
        // exactly.
        EXPECT_LT(Engine::Quaternion::Angle(head->transform()->localRotation(),
                                            Engine::Quaternion::identity()),
                  0.01f);
        // The head turns, and carries the player; the rest of the tower stands still.
        EXPECT_EQ(t->ActionPart(), head->transform());
        EXPECT_EQ(t->GetAnimationPlayer(), head->GetComponent<Kiv::AnimationPlayer>().get());
        EXPECT_EQ(t->FireTransform(), head->transform()->Find("gua_fire"));
        t->ActionPartRotateTo(Engine::Quaternion::Euler(0, 90, 0));
        // The model is the head's parent, so turning the wrong transform would show up here.
        EXPECT_EQ(model->transform()->localRotation(), Engine::Quaternion::identity());
    }
}

TEST_F(BuildingKindsTest, TheTowerHeadTurnsEachFrameWhileTheTowerStandsStill) {
    auto t = Tower(49, kTowerBox);
    // Turns from 0 to 90 by 30 in each frame. Two frames give 60 and the third reaches the goal;
    // the fourth must hold the head at 90 and not carry it on to 120.
    t->SetAutoRotateHead(0, 90, true, 30);
    Step(2);
    EXPECT_FALSE(t->IsAutoFinish());
    EXPECT_NEAR(t->upPart()->transform()->eulerAngles().y, 60, 0.01);
    Step(2);
    EXPECT_TRUE(t->IsAutoFinish());
    EXPECT_NEAR(t->upPart()->transform()->eulerAngles().y, 90, 0.01);
    EXPECT_EQ(t->GetModel()->transform()->rotation(), Engine::Quaternion::identity());
    // A hidden building gets no frames.
    t->SetAutoRotateHead(0, 90, true, 30);
    t->Hide(true);
    Step(2);
    EXPECT_FALSE(t->IsAutoFinish());
}

TEST_F(BuildingKindsTest, ATowerWithoutAPartPathTurnsAsAWhole) {
    auto t = Tower(50, kTowerBox, false);
    EXPECT_FALSE(t->upPart());
    EXPECT_EQ(HeadsUnder(t->GetModel().get()), 0);
    // The fallback is the building's own transform, not the model's, so whatever turns the action
    // part turns the whole tower.
    EXPECT_EQ(t->ActionPart(), t->transform());
}

// The head is a pooled object of its own, hung under another pooled object. It has to be detached
// and given back separately, or it would stay on the parked model and the next tower would end up
// with two.
TEST_F(BuildingKindsTest, TheHeadGoesBackOnItsOwnWhenTheModelChangesOrTheTowerGoes) {
    const size_t before = pool->HandedOutCount();
    auto t = Tower(51, kTowerBox);
    auto oldModel = t->GetModel();
    const size_t alive = pool->HandedOutCount();

    t->Metamorphose(kTowerNoBox);
    // The old model and head went back and a new pair came out, so the total is unchanged. A head
    // left behind would make it one higher.
    EXPECT_EQ(pool->HandedOutCount(), alive);
    // The parked model carries no head into its next use.
    EXPECT_EQ(HeadsUnder(oldModel.get()), 0);
    ASSERT_TRUE(t->upPart());
    EXPECT_EQ(HeadsUnder(t->GetModel().get()), 1);
    // The height is worked out anew for each model: the first one had a root box, and this one
    // falls back to the default.
    EXPECT_EQ(t->upPart()->transform()->localPosition(), Engine::Vector3(0, 1.6f, 0));

    // The next tower gets the parked model: one head, at its root box's height.
    auto other = Tower(52, kTowerBox);
    // The pool hands out the very object that the first tower gave up, which makes the head count
    // below a real test of how it was parked.
    EXPECT_EQ(other->GetModel(), oldModel);
    EXPECT_EQ(HeadsUnder(oldModel.get()), 1);
    other->Destroy();
    t->Destroy();
    EXPECT_EQ(pool->HandedOutCount(), before);
}

// The bunker measures from each joint to the target and takes the nearest, comparing squared
// distances against 10,000. For the target 99 up, 99 * 99 = 9801 and the joint's own offset adds
// 100, giving 9901. If no joint is close enough, the model's root is used.
TEST_F(BuildingKindsTest, TheBunkerFiresFromTheNearestJointWithinReach) {
    auto k = Shell<Bunker>(60, "Bunker");
    // Moved off the origin so that the joints have to be compared in world space; local positions
    // would pick wrong ones for these targets.
    k->SetPosition({100, 0, 0});
    k->InitAssetPath(kBunker, 0, 0, 0);
    k->Init(60);
    Engine::GameObject* model = k->GetModel().get();
    const struct {
        Engine::Vector3 target;
        const char* joint;  // null: the model itself
    } cases[] = {
        {{109, 0, 0}, "gua_fire1"},      // ties with gua_fire4: the first wins
        {{91, 0, 0}, "side/gua_fire2"},  // nested
        {{100, 0, 9.5f}, "side/gua_fire3"},
        {{100, 0, -9}, "gua_fire6"},  // inactive joints fire too
        {{100, 99, 0}, "gua_fire1"},  // 9901: just within reach
        {{100, 100, 0}, nullptr},     // every joint 10,000 or more away
        {{100, 0, 200}, nullptr},
    };
    for (const auto& c : cases) {
        k->SetTargetPosition(c.target);
        // Find takes a path from the model's root, so nested joints need the "side/" part.
        Engine::Transform* expected =
            c.joint ? model->transform()->Find(c.joint) : model->transform();
        // Catches a joint missing from the model here, before a null could be compared with the
        // bunker's answer.
        ASSERT_TRUE(expected);
        EXPECT_EQ(k->FireTransform(), expected)
            << c.target.x << "," << c.target.y << "," << c.target.z;
    }

    // A bunker model without fire joints fires from its root.
    k->Metamorphose(kHouse);
    // The target is the bunker's own position, well within reach, so the fallback to the root
    // comes from the lack of joints and not from distance. Joints remembered from the old model
    // would also show up here.
    k->SetTargetPosition({100, 0, 0});
    EXPECT_EQ(k->FireTransform(), k->GetModel()->transform());
}

TEST_F(BuildingKindsTest, TheDisplayBuildingShowsItsOwnModelWithoutJoints) {
    auto d = Shell<DisplayBuilding>(70, "DisplayBuilding");
    // The layer is set before the model exists and must still reach its nested parts, which is
    // checked on the "decor" child below.
    d->SetObjectLayer(3);
    d->InitAssetPath(kHouse);
    d->Init(70);
    auto model = d->GetModelGo();
    ASSERT_TRUE(model);
    EXPECT_EQ(model, d->GetModel());
    EXPECT_EQ(model->name(), "House(Clone)");
    EXPECT_EQ(model->transform()->parent(), d->transform());
    EXPECT_EQ(d->base(), Child(model.get(), "body/b1"));
    EXPECT_EQ(Child(model.get(), "decor")->layer(), 3);
    EXPECT_EQ(d->animationSpeeds().size(), 1u);
    EXPECT_TRUE(d->GetAnimationPlayer());
    // No joint search root: the model's "gua_hp" is not looked up.
    EXPECT_EQ(d->ViewTransform(), nullptr);
    EXPECT_EQ(d->HpTransform(), nullptr);
    EXPECT_TRUE(d->IsBuilding());
    EXPECT_FALSE(d->IsWallBuilding());
    d->Destroy();
    // Destroy also takes the building out of the object manager, so its id no longer finds
    // anything.
    EXPECT_FALSE(objects().GetObject(70));
}

}  // namespace
}  // namespace KivTest
