// A building's footprint and selection: the arrow ring, the bounce and blink, the range discs
// and their fade, the box it cuts out of the navigation mesh, and its touch area while placed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BuildingPartsFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "support/LuaScript.h"
#include "view/SelectObject.h"
#include "world/building/Building.h"

namespace KivTest {
namespace {

using Engine::Vector3;
using Kiv::B3::Base::Building;

// The exact log text written when speed curves start on an object that has no Animator. The
// selection test counts these entries to learn how often the curves were started.
constexpr const char* kNoAnimator = "当前GameObject没有Animator无法启动AnimationSpeed";

// Compares each axis within 1e-4, since these vectors come out of float arithmetic and quaternion
// turns, where an exact match would be brittle. A mismatch does not stop the test, and the label
// tells which of the repeated checks failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class BuildingFootprintTest : public BuildingPartsFixture {};

// An arrow lies half the footprint plus 0.75 from the centre, and a corner lies exactly half the
// footprint from the given point. With 3 by 2 the right arrow is at x = 1.5 + 0.75 = 2.25 and the
// front one at z = 1 + 0.75 = 1.75. The corners swap the axes: x = 10 + 2 / 2 = 11 and z = 20 + 3
// / 2 = 21.5.
TEST_F(BuildingFootprintTest, ArrowPlacementsAndCornersLayTheAxesTheirOwnWays) {
    struct Case {
        int w, h;
        // Clockwise seen from above, starting at +z: front, right, back, left. ModifyBottomArrow
        // takes its arguments in this same order.
        Vector3 arrows[4];
        Vector3 corners[4];  // around (10, 1, 20)
    };
    // The square footprint alone could not tell the two axis conventions apart, so the second case
    // has unequal sides.
    const Case cases[] = {
        {3,
         3,
         {{0, 0.25f, 2.25f}, {2.25f, 0.25f, 0}, {0, 0.25f, -2.25f}, {-2.25f, 0.25f, 0}},
         {{11.5f, 1, 21.5f}, {11.5f, 1, 18.5f}, {8.5f, 1, 18.5f}, {8.5f, 1, 21.5f}}},
        // Width along x for the arrows, along z for the corners.
        {3,
         2,
         {{0, 0.25f, 1.75f}, {2.25f, 0.25f, 0}, {0, 0.25f, -1.75f}, {-2.25f, 0.25f, 0}},
         {{11, 1, 21.5f}, {11, 1, 18.5f}, {9, 1, 18.5f}, {9, 1, 21.5f}}},
    };
    auto b = MakeBuilding(1);
    for (const Case& c : cases) {
        // The same building is laid out again in the second round. The placements must be
        // replaced, not appended, or the count below would be 8.
        b->InitBottoms(c.w, c.h);
        EXPECT_EQ(b->GetBottomWidth(), float(c.w));
        EXPECT_EQ(b->GetBottomHeight(), float(c.h));
        // A fatal check, because the loop below indexes four entries without looking at the size.
        ASSERT_EQ(b->bottomsPos().size(), 4u);
        const auto corners = b->GetBottomsEdgePos({10, 1, 20});
        ASSERT_EQ(corners.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(b->bottomsPos()[i], c.arrows[i], "arrow");
            ExpectNear(corners[i], c.corners[i], "corner");
            // Arrow i is turned i quarter turns: its forward points away from the footprint.
            Vector3 out = b->bottomsRotate()[i].Rotate(Vector3::forward());
            // The height of 0.25 is dropped before normalizing, since the arrows turn about the
            // vertical axis only. Arrow 1 at (2.25, 0.25, 0) gives (1, 0, 0), which is forward
            // turned by 90 degrees.
            ExpectNear(out, Vector3(c.arrows[i].x, 0, c.arrows[i].z).normalized(), "turn");
        }
    }
}

// The ring depends on InitBottoms for its placements, while the on/off state is kept apart from
// it: turning the ring on first records the state and builds nothing. A later call with true must
// therefore still build the ring although the state already says true.
TEST_F(BuildingFootprintTest, TheArrowRingComesOnceGoesAtOnceAndMovesOutward) {
    auto b = MakeBuilding(1);
    // With an unturned building the check of the holder's heading would pass even if the holder
    // ignored its parent.
    b->transform()->set_rotation(Engine::Quaternion::Euler(0, 90, 0));
    // Taken after the model is built, so the differences below count arrows alone.
    const size_t before = pool->HandedOutCount();

    // No placements yet: selected, but nothing shown.
    b->SetBottomArrow(true);
    EXPECT_TRUE(b->BottomArrowState());
    EXPECT_TRUE(b->bottomArrows().empty());
    EXPECT_FALSE(b->bottomArrowParent());

    b->InitBottoms(3, 3);
    b->SetBottomArrow(true);
    b->SetBottomArrow(true);
    ASSERT_EQ(b->bottomArrows().size(), 4u);
    // Four and not eight after two calls, so the second one built nothing. The holder is not
    // counted either: it does not come from the pool.
    EXPECT_EQ(pool->HandedOutCount(), before + 4);
    Engine::GameObject* holder = b->bottomArrowParent();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->name(), "bottomArrow");
    EXPECT_EQ(holder->transform()->parent(), b->transform());
    // The holder shares the building's heading, so arrow positions local to the holder are also
    // positions in the building's own frame.
    ExpectNear(holder->transform()->forward(), b->transform()->forward(), "holder faces");
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* arrow = b->bottomArrows()[i].get();
        EXPECT_EQ(arrow->transform()->parent(), holder->transform());
        EXPECT_TRUE(arrow->activeSelf());
        ExpectNear(arrow->transform()->localPosition(), b->bottomsPos()[i], "placed");
    }

    // A value of 0 hides that arrow; a positive one moves it outward along its own axis. For this
    // footprint 1 puts the arrow 4.5 from the centre and 2 puts it at 6, so the extra step adds
    // 1.5.
    b->ModifyBottomArrow(1, 0, 0, 0);
    ExpectNear(b->bottomArrows()[0]->transform()->localPosition(), {0, 0.25f, 4.5f}, "pushed");
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(b->bottomArrows()[i]->activeSelf());
    b->ModifyBottomArrow(0, 2, 1, 0);
    EXPECT_FALSE(b->bottomArrows()[0]->activeSelf());
    // Moved though still hidden: only Restore shows them again.
    ExpectNear(b->bottomArrows()[1]->transform()->localPosition(), {6, 0.25f, 0}, "right");
    ExpectNear(b->bottomArrows()[2]->transform()->localPosition(), {0, 0.25f, -4.5f}, "back");
    b->RestoreBottomArrow();
    // Restore covers all four whatever happened to them: arrow 0 was pushed and then hidden,
    // arrows 1 and 2 were moved while hidden, and arrow 3 was only hidden.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(b->bottomArrows()[i]->activeSelf());
        ExpectNear(b->bottomArrows()[i]->transform()->localPosition(), b->bottomsPos()[i], "back");
    }

    // Copies the handle out of the list, since the list is empty after the ring goes and the arrow
    // must still be looked at.
    auto arrow = b->bottomArrows()[0];
    // A changed scale shows that giving the arrow back resets it; otherwise its next user would
    // get it three times too large.
    arrow->transform()->set_localScale({3, 3, 3});
    // No frame is stepped after this call, so the checks below hold only if the arrows go back at
    // once, unlike the range discs, which fade first.
    b->SetBottomArrow(false);
    EXPECT_FALSE(b->BottomArrowState());
    EXPECT_TRUE(b->bottomArrows().empty());
    EXPECT_FALSE(b->bottomArrowParent());
    EXPECT_EQ(pool->HandedOutCount(), before);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(arrow->transform()->localScale(), Vector3(1, 1, 1));
}

// Selecting touches two objects: the bounce is an Animator on the building's node, and the blink
// is a SelectObject component on the model. Only the blink is removed when the selection ends,
// which is why the two are checked separately.
TEST_F(BuildingFootprintTest, SelectionBouncesTheNodeAndBlinksTheModelOnce) {
    auto b = MakeBuilding(1);
    auto model = b->GetModel();

    // Selecting twice in a row must not add a second blink to the model or start the speed curves
    // again.
    b->SetActiveState(true);
    b->SetActiveState(true);
    Engine::Animator* bounce = b->selectAnimator();
    ASSERT_TRUE(bounce);
    EXPECT_EQ(bounce->gameObject(), b->gameObject());
    EXPECT_TRUE(bounce->GetCurrentAnimatorStateInfo(0).IsName("buildingSelect"));
    EXPECT_EQ(model->GetComponents<Kiv::SelectObject>().size(), 1u);
    EXPECT_EQ(b->selectObject(), model->GetComponent<Kiv::SelectObject>().get());
    // The speed curves start with the first blink only (House's has no animator to drive).
    EXPECT_EQ(log->Count(kNoAnimator), 1);

    b->SetActiveState(false);
    // Read without a step in between, so the component must be off the model at once and not at
    // the end of the frame.
    EXPECT_FALSE(model->GetComponent<Kiv::SelectObject>());
    EXPECT_FALSE(b->selectObject());
    // The bounce stays on the node and is played again by the next selection.
    EXPECT_EQ(b->selectAnimator(), bounce);
    b->SetActiveState(true);
    EXPECT_EQ(b->selectAnimator(), bounce);
    // Adding a fresh Animator with each selection would pile them up on the node, as deselecting
    // leaves the old one there.
    EXPECT_EQ(b->gameObject()->GetComponents<Engine::Animator>().size(), 1u);

    // Replacing the model ends the selection: the parked model carries no blink.
    b->Metamorphose(kHouse2);
    // This still refers to the model fetched at the start, which is now the replaced one, not the
    // building's current model.
    EXPECT_FALSE(model->GetComponent<Kiv::SelectObject>());
    EXPECT_FALSE(b->BottomArrowState());

    // Without a model there is only the bounce.
    auto bare = Shell(2);
    bare->SetActiveState(true);
    EXPECT_TRUE(bare->selectAnimator());
    EXPECT_FALSE(bare->selectObject());
}

// The first argument is the inner range and the second the outer. While the building is selected,
// 0 means leave that disc as it is; once it is deselected, a call with zeros starts the fade. The
// discs return to the pool only when that fade has run out.
TEST_F(BuildingFootprintTest, RangeDiscsLieFlatGrowInAndFadeOutBeforeTheyGoBack) {
    auto b = MakeBuilding(1);
    // A heading other than zero is needed to show that the disc's flat turn holds in world space.
    b->transform()->set_rotation(Engine::Quaternion::Euler(0, 45, 0));
    const size_t before = pool->HandedOutCount();

    // Not selected and no discs: nothing happens.
    b->SetAttackRange(3, 5);
    EXPECT_EQ(pool->HandedOutCount(), before);

    b->SetActiveState(true);
    // An inner range of 0 creates no inner disc, so just one object is taken from the pool here.
    b->SetAttackRange(0, 5);
    EXPECT_FALSE(b->atkRangeInside());
    Engine::GameObject* outside = b->atkRangeOutside();
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->name(), "AttackRangeOutside(Clone)");
    EXPECT_EQ(outside->transform()->parent(), b->transform());
    EXPECT_EQ(outside->transform()->localPosition(), Vector3(0, 0.08f, 0));
    // Flat whatever the building's heading.
    ExpectNear(outside->transform()->rotation().Rotate(Vector3::forward()), {0, -1, 0}, "flat");
    auto renderer = outside->GetComponent<Engine::Renderer>();
    EXPECT_EQ(renderer->material()->GetColor("_Color"), (Engine::Material::Color{1, 1, 1, 1}));
    // Scale state 0 grows it in from nothing to 2 * range across in 0.25 s.
    Step();
    EXPECT_LT(outside->transform()->localScale().x, 10);
    // One step falls inside the growth and three steps lie past its end. The final size is 2 * 5 =
    // 10 on x and y, the two local axes that lie along the ground once the disc is turned flat.
    Step(2);
    EXPECT_NEAR(outside->transform()->localScale().x, 10, 1e-4f);
    EXPECT_NEAR(outside->transform()->localScale().y, 10, 1e-4f);

    // A new range replaces the disc; a range of 0 keeps the other.
    b->SetAttackRange(2, 0);
    EXPECT_EQ(b->atkRangeOutside(), outside);
    ASSERT_TRUE(b->atkRangeInside());
    b->SetAttackRange(0, 6);
    // Two discs are out although three were created: the outer one for range 5 went back when the
    // one for range 6 replaced it, without a fade.
    EXPECT_EQ(pool->HandedOutCount(), before + 2);
    Engine::GameObject* inside = b->atkRangeInside();

    // Deselecting has to come first. With the building still selected, the zeros in the next call
    // would leave both discs in place.
    b->SetActiveState(false);
    b->SetAttackRange(0, 0);
    EXPECT_TRUE(b->atkRangeInside());
    Step(2);  // shrinking and fading
    EXPECT_TRUE(b->atkRangeOutside());
    // Five steps in all since the fade began, which is enough for it to finish and hand both discs
    // back.
    Step(3);
    EXPECT_FALSE(b->atkRangeInside());
    EXPECT_FALSE(b->atkRangeOutside());
    EXPECT_EQ(pool->HandedOutCount(), before);
    EXPECT_FALSE(inside->activeSelf());
}

// The end of a fade gives a disc back some steps after it was started. If that ending were not
// tied to the disc it began with, it would take away whichever disc the building holds by then.
TEST_F(BuildingFootprintTest, ADiscShownAgainWhileTheOldOneFadesIsKept) {
    auto b = MakeBuilding(1);
    b->SetActiveState(true);
    b->SetAttackRange(0, 5);
    b->SetActiveState(false);
    b->SetAttackRange(0, 0);
    Step(2);
    // Selected again mid-fade: the fading disc goes, the new one must outlive the old fade.
    b->SetActiveState(true);
    b->SetAttackRange(0, 4);
    Engine::GameObject* shown = b->atkRangeOutside();
    ASSERT_TRUE(shown);
    // The old fade is over after five steps in the test above and has already run for two, so
    // eight more go well past the moment at which it would have ended.
    Step(8);
    EXPECT_EQ(b->atkRangeOutside(), shown);
    // The pointer alone would not show that a disc had been given back, since a pooled object goes
    // on existing; being active does.
    EXPECT_TRUE(shown->activeSelf());
}

// The obstacle and the model's collider are separate things. The obstacle takes the sizes passed
// in and shapes the navigation mesh, while the width and height getters answer from the collider:
// 3 and 4 here, not 2 and 6.
TEST_F(BuildingFootprintTest, TheObstacleCutsTheFootprintOutOfTheNavigationMesh) {
    auto b = MakeBuilding(1);
    b->SetPosition({10, 0, 10});
    b->transform()->set_rotation(Engine::Quaternion::Euler(0, 90, 0));
    // Shows that the spot was open before, so the blocked result further down comes from the
    // obstacle.
    EXPECT_TRUE(Engine::NavMesh::IsWalkable({10, 0, 10}));

    b->InitObstacle(2, 6);
    Engine::NavMeshObstacle* obstacle = b->navMeshObstacle();
    ASSERT_TRUE(obstacle);
    EXPECT_EQ(obstacle->gameObject(), b->gameObject());
    EXPECT_EQ(obstacle->shape, Engine::NavMeshObstacleShape::Box);
    // A box 2 high centred at 1 stands on the ground and reaches from 0 to 2 in the building's
    // frame.
    EXPECT_EQ(obstacle->center, Vector3(0, 1, 0));
    EXPECT_EQ(obstacle->size, Vector3(2, 2, 6));
    EXPECT_TRUE(obstacle->carving);
    EXPECT_EQ(obstacle->carvingTimeToStationary, -1);
    // The model's own box becomes a trigger and answers the sizes.
    auto box = b->GetModel()->GetComponent<Engine::BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(b->GetWidth(), 3);
    EXPECT_EQ(b->GetHeight(), 4);

    // Turned a quarter: the 6 long side lies along world x.
    struct Probe {
        Vector3 at;
        bool walkable;
    };
    // After the quarter turn the cut spans x from 7 to 13 and z from 9 to 11. Unturned it would
    // span x from 9 to 11 and z from 7 to 13, and the second and third probes would give the
    // opposite answers.
    const Probe probes[] = {{{10, 0, 10}, false},
                            {{12.5f, 0, 10}, false},
                            {{10, 0, 11.5f}, true},
                            {{13.5f, 0, 10}, true}};
    for (const Probe& p : probes)
        EXPECT_EQ(Engine::NavMesh::IsWalkable(p.at), p.walkable) << p.at.x << "," << p.at.z;
    Engine::NavMeshPath path;
    // The call returns true even though the goal is not reached, so the status has to be read as
    // well. The straight line between the two points at z = 10 runs through the cut.
    ASSERT_TRUE(Engine::NavMesh::CalculatePath({0, 0, 10}, {20, 0, 10}, -1, path));
    EXPECT_EQ(path.status, Engine::NavMeshPathStatus::PathPartial);

    // A later call moves the box; the obstacle stays the same one.
    b->InitObstacleCenter(2, 2, 0, 5);
    EXPECT_EQ(b->navMeshObstacle(), obstacle);
    EXPECT_EQ(b->gameObject()->GetComponents<Engine::NavMeshObstacle>().size(), 1u);
    EXPECT_TRUE(Engine::NavMesh::IsWalkable({10, 0, 10}));
    EXPECT_FALSE(Engine::NavMesh::IsWalkable({15, 0, 10}));

    // Disabling the obstacle fills the hole and enabling it cuts the same one again, with no need
    // for another InitObstacle call.
    b->SetEnableNavMeshObstacle(false);
    EXPECT_TRUE(Engine::NavMesh::IsWalkable({15, 0, 10}));
    b->SetEnableNavMeshObstacle(true);
    EXPECT_FALSE(Engine::NavMesh::IsWalkable({15, 0, 10}));

    // A capsule on the model root is taken when there is no box.
    auto silo = MakeBuilding(2, kCapsuleModel);
    silo->InitObstacle(3, 3);
    EXPECT_TRUE(silo->GetModel()->GetComponent<Engine::CapsuleCollider>()->isTrigger);
    // The capsule's radius answers both width and length, and its height answers the height.
    EXPECT_EQ(silo->GetWidth(), 1.5f);
    EXPECT_EQ(silo->GetLength(), 1.5f);
    EXPECT_EQ(silo->GetHeight(), 5);
}

// Each change is measured from the collider's own size, not from its current one, so repeated
// calls do not add up. That own size must also be back before the model returns to the pool, or
// the next building would inherit a swollen touch area.
TEST_F(BuildingFootprintTest, TheTouchAreaGrowsFromItsOwnSizeAndComesBack) {
    struct Case {
        const char* model;
        float (*read)(Engine::GameObject&);
        float own, changed;
    };
    // The unary plus turns the lambda into a plain function pointer, the type of the read field.
    // Passing true makes the search include inactive children.
    auto boxX = +[](Engine::GameObject& m) {
        return m.GetComponentInChildren<Engine::BoxCollider>(true)->size.x;
    };
    // A box takes the whole amount on its size, so 3 becomes 4. Capsules and spheres take half of
    // it on the radius, 1.5 to 2 and 2 to 2.5, which widens them by the same 1 across.
    const Case cases[] = {
        {kHouse, boxX, 3, 4},
        {kTowerChildBox, boxX, 2, 3},  // on a child only
        {kCapsuleModel,
         +[](Engine::GameObject& m) { return m.GetComponent<Engine::CapsuleCollider>()->radius; },
         1.5f, 2},
        {kSphereModel,
         +[](Engine::GameObject& m) {
             return m.GetComponentInChildren<Engine::SphereCollider>(true)->radius;
         },
         2, 2.5f},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto b = MakeBuilding(id++, c.model);
        auto model = b->GetModel();
        // The second call with the same amount must leave the first result standing: 3 + 1 = 4 and
        // not 5.
        b->ChangeColliderSize({1, 0, 1});
        b->ChangeColliderSize({1, 0, 1});
        EXPECT_FLOAT_EQ(c.read(*model), c.changed);
        b->RestoreColliderSize();
        EXPECT_FLOAT_EQ(c.read(*model), c.own);
        // Grown once more so that Destroy, and not the restore call above, has to bring the size
        // back.
        b->ChangeColliderSize({1, 0, 1});
        // Destroy gives the pooled model back at its own size.
        b->Destroy();
        EXPECT_FLOAT_EQ(c.read(*model), c.own);
    }

    // A box grows in z too, and the sizes read the box once it is known.
    auto house = MakeBuilding(10);
    // Until a collider has been looked up, width and length answer from this footprint and the
    // height is 2.
    house->InitBottoms(5, 6);
    EXPECT_EQ(house->GetWidth(), 5);
    EXPECT_EQ(house->GetLength(), 6);
    EXPECT_EQ(house->GetHeight(), 2);
    // This call looks up the model's 3 by 4 by 3 box, and from then on the getters read it: 3 + 1
    // = 4, 3 + 2 = 5 and 4 + 0.5 = 4.5.
    house->ChangeColliderSize({1, 0.5f, 2});
    EXPECT_EQ(house->GetWidth(), 4);
    EXPECT_EQ(house->GetLength(), 5);
    EXPECT_EQ(house->GetHeight(), 4.5f);
    // A model change gives the old model back at its own size and forgets its box.
    auto old = house->GetModel();
    house->Metamorphose(kHouse2);
    EXPECT_EQ(old->GetComponent<Engine::BoxCollider>()->size, Vector3(3, 4, 3));
    // With the old box forgotten and the new model's not looked up yet, the width falls back to
    // the footprint's 5.
    EXPECT_EQ(house->GetWidth(), 5);
}

// Puts every kind of extra on one building and then destroys it in a single call. No frame is
// stepped afterwards, so the discs must skip their fade and everything has to be gone at once.
TEST_F(BuildingFootprintTest, DestroyTakesArrowsDiscsAndBlinkAndTheShellComesBackClean) {
    const size_t before = pool->HandedOutCount();
    auto b = MakeBuilding(1);
    auto model = b->GetModel();
    const size_t built = pool->HandedOutCount();
    b->InitBottoms(3, 3);
    b->SetActiveState(true);
    b->SetBottomArrow(true);
    b->SetAttackRange(2, 5);
    b->StartDragging();
    // Four arrows and two discs on top of what the building itself had taken.
    EXPECT_EQ(pool->HandedOutCount(), built + 6);

    b->Destroy();
    EXPECT_EQ(pool->HandedOutCount(), before);
    EXPECT_FALSE(model->GetComponent<Kiv::SelectObject>());
    // The local pointer keeps the building object alive, so its state can still be read after
    // Destroy.
    EXPECT_TRUE(b->bottomArrows().empty());
    EXPECT_FALSE(b->bottomArrowParent());
    EXPECT_FALSE(b->atkRangeInside());
    EXPECT_FALSE(b->atkRangeOutside());
    EXPECT_FALSE(b->IsDragging());
    // The placements go with Clear: the next life lays them out again.
    EXPECT_TRUE(b->bottomsPos().empty());
}

TEST_F(BuildingFootprintTest, AScriptDrivesTheFootprintAndSelection) {
    // The script leaves its results in globals, which the checks below read; its locals cannot be
    // reached from C++. Lua tables count from 1, so corners[1] is the first corner, the one at +x
    // and +z.
    RunLua(lua(), R"(
        local om = ObjectManager.Instance
        local b = om:CreateObject("70", "Building")
        b:InitAssetPath("Assets/Models/House.prefab", 1, 2, 3)
        b:Init(70)
        b:InitBottoms(3, 2)
        size = b:GetBottomWidth() .. "x" .. b:GetBottomHeight()
        local corners = b:GetBottomsEdgePos(Vector3(10, 1, 20))
        corner = #corners .. ":" .. corners[1].x .. "," .. corners[1].z
        b:SetActiveState(true)
        b:SetBottomArrow(true)
        selected = b:BottomArrowState()
        b:ModifyBottomArrow(1, 0, 0, 0)
        b:RestoreBottomArrow()
        b:SetAttackRange(0, 5)
        b:SetShadowActive(false)
        shadow = b:GetShadowActive()
        b:StartDragging()
        dragging = b:IsDragging()
        b:EndDragging()
        dragged = b:IsDragging()
        b:InitObstacle(3, 3)
        b:InitObstacleCenter(3, 3, 1, 0)
        b:SetEnableNavMeshObstacle(false)
        b:ChangeColliderSize(Vector3(1, 0, 1))
        grown = b:GetWidth() .. "," .. b:GetLength() .. "," .. b:GetHeight()
        b:RestoreColliderSize()
        back = b:GetWidth()
        b:SetBottomArrow(false)
        b:SetActiveState(false)
        b:SetAttackRange(0, 0)
    )");
    // The sizes are floats, but Lua writes whole numbers without a decimal part when it joins them
    // into a string.
    EXPECT_EQ(lua().GetGlobal<std::string>("size"), "3x2");
    EXPECT_EQ(lua().GetGlobal<std::string>("corner"), "4:11,21.5");
    EXPECT_TRUE(lua().GetGlobal<bool>("selected"));
    EXPECT_FALSE(lua().GetGlobal<bool>("shadow"));
    EXPECT_TRUE(lua().GetGlobal<bool>("dragging"));
    EXPECT_FALSE(lua().GetGlobal<bool>("dragged"));
    // The box was 3 by 4 by 3 and the amount was (1, 0, 1), so width and length grow to 4 while
    // the height was 4 from the start.
    EXPECT_EQ(lua().GetGlobal<std::string>("grown"), "4,4,4");
    EXPECT_EQ(lua().GetGlobal<double>("back"), 3);
    // The object manager still holds the building after the script has ended. It returns a more
    // general type, hence the cast.
    auto b = std::dynamic_pointer_cast<Building>(objects().GetObject(70));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->bottomArrows().empty());
    EXPECT_FALSE(b->navMeshObstacle()->enabled());
    EXPECT_EQ(b->navMeshObstacle()->center, Vector3(1, 1, 0));
    // The script's last call only started the fade, and no frame has run since, so the disc is
    // still there until the steps below.
    EXPECT_TRUE(b->atkRangeOutside());
    Step(5);
    EXPECT_FALSE(b->atkRangeOutside());
}

}  // namespace
}  // namespace KivTest
