// Capsule colliders under ray casts (side, caps, along the axis, scaled, from inside), and
// navigation obstacles that cut their outline out of the walkable ground while they carve.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshObstacle.h"
#include "engine/physics/Physics.h"

using namespace Engine;

namespace {

// Compares ray hits on capsules and walkability around a carving obstacle with values worked out
// by hand. The capsule test asks the collider itself, while the obstacle test goes through static
// NavMesh calls, whose areas are shared between tests and are therefore cleared before and after
// each one. The obstacle test is one running sequence: its checks depend on the shape, carving and
// enabled state left by the steps above them.
struct CapsuleObstacleTest : ::testing::Test {
    Runtime engine;
    void SetUp() override { NavMesh::RemoveAllNavMeshData(); }
    void TearDown() override { NavMesh::RemoveAllNavMeshData(); }
};

TEST_F(CapsuleObstacleTest, RaysMeetTheSideOrTheCapsOfACapsule) {
    struct Case {
        const char* name;
        int direction;
        Vector3 scale;
        Ray ray;
        // Empty means the ray must miss, and the normal is then not looked at.
        std::optional<float> distance;
        Vector3 normal;
    };
    // Radius 0.5, height 3 at the origin: cap centres 1 above and below.
    const Case cases[] = {
        {"side", 1, {1, 1, 1}, Ray({-5, 0.5f, 0}, {1, 0, 0}), 4.5f, {-1, 0, 0}},
        {"top cap", 1, {1, 1, 1}, Ray({0, 5, 0}, {0, -1, 0}), 3.5f, {0, 1, 0}},
        {"past the cap", 1, {1, 1, 1}, Ray({-5, 1.6f, 0}, {1, 0, 0}), std::nullopt, {}},
        {"cap from the side",
         1,
         {1, 1, 1},
         Ray({-5, 1.3f, 0}, {1, 0, 0}),
         5 - 0.4f,
         {-0.8f, 0.6f, 0}},
        {"lying along x", 0, {1, 1, 1}, Ray({5, 0, 0}, {-1, 0, 0}), 3.5f, {1, 0, 0}},
        {"scaled across", 1, {2, 1, 1}, Ray({-5, 0, 0}, {1, 0, 0}), 4, {-1, 0, 0}},
        {"from inside", 1, {1, 1, 1}, Ray({0, 0, 0}, {1, 0, 0}), std::nullopt, {}},
    };
    // For "cap from the side" the ray runs 0.3 above the cap centre, so it meets the cap at x =
    // -sqrt(0.25 - 0.09) = -0.4, and the normal is (-0.4, 0.3) / 0.5. Scaling x by 2 doubles the
    // radius to 1, which gives 5 - 1 = 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto go = GameObject::Create(c.name);
        go->transform()->set_localScale(c.scale);
        auto capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.5f;
        capsule->height = 3;
        capsule->direction = c.direction;
        RaycastHit hit;
        const bool ok = capsule->Raycast(c.ray, hit, 100);
        ASSERT_EQ(ok, c.distance.has_value());
        if (ok) {
            EXPECT_NEAR(hit.distance, *c.distance, 1e-4f);
            EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
            EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
        }
        DestroyImmediate(go);
    }
}

TEST_F(CapsuleObstacleTest, CarvingObstaclesCutTheGroundWhileEnabledAndActive) {
    NavMesh::AddArea(Rect(-10, -10, 20, 20));
    auto go = GameObject::Create("house");
    go->transform()->set_position({2, 0, 0});
    auto obstacle = go->AddComponent<NavMeshObstacle>();
    obstacle->shape = NavMeshObstacleShape::Box;
    obstacle->size = {2, 2, 4};
    // Not carving: agents only go around it, the ground stays whole.
    EXPECT_TRUE(NavMesh::IsWalkable({2, 0, 0}));
    // Takes effect without an engine step. The box spans x 1 to 3 and z -2 to 2, so z = 1.5 is cut
    // out and z = 2.5 is not.
    obstacle->carving = true;
    EXPECT_FALSE(NavMesh::IsWalkable({2, 0, 1.5f}));
    EXPECT_TRUE(NavMesh::IsWalkable({2, 0, 2.5f}));
    EXPECT_TRUE(NavMesh::IsWalkable({3.5f, 0, 0}));
    NavMeshPath path;
    // Must stop the test on failure, because corners.back() below needs a corner. The straight way
    // along z = 0 meets the box at x = 1.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {8, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LE(path.corners.back().x, 1);

    // An upright capsule outline: a circle of half the size's x.
    obstacle->shape = NavMeshObstacleShape::Capsule;
    EXPECT_FALSE(NavMesh::IsWalkable({2.9f, 0, 0}));
    // Inside the former box but about 1.13 from the centre, so outside the circle of radius 1.
    EXPECT_TRUE(NavMesh::IsWalkable({2.8f, 0, 0.8f}));

    go->SetActive(false);
    EXPECT_TRUE(NavMesh::IsWalkable({2, 0, 0}));
    go->SetActive(true);
    obstacle->set_enabled(false);
    EXPECT_TRUE(NavMesh::IsWalkable({2, 0, 0}));
    // Switched on again first, so that the ground is whole afterwards because of the destruction
    // and not because the obstacle was off.
    obstacle->set_enabled(true);
    DestroyImmediate(go);
    EXPECT_TRUE(NavMesh::IsWalkable({2, 0, 0}));
}

}  // namespace
