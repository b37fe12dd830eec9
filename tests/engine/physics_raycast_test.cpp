// Ray casts against box and sphere colliders: a table of shapes, poses and rays with the hit
// they must give (or none), then the nearest of several, layer masks, triggers and colliders
// that are off or gone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Places box and sphere colliders in a scene, casts rays through Physics and compares the hits
// with worked-out values. The Box and Sphere helpers build the objects; the table test uses them
// for one shape at a time, and the other tests change a few colliders step by step between casts.
// Physics queries search the whole scene, so objects left over from an earlier case could answer a
// later ray. The trigger setting is static and is put back to true after each test.
struct PhysicsRaycastTest : ::testing::Test {
    Runtime engine;
    void TearDown() override { Physics::queriesHitTriggers = true; }

    // Returns a plain pointer that doesn't own the collider: it is good only as long as the game
    // object lives. The size is in local units and is multiplied by the scale.
    BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1},
                     const Vector3& euler = {}, const Vector3& scale = {1, 1, 1}) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(pos);
        go->transform()->set_eulerAngles(euler);
        go->transform()->set_localScale(scale);
        auto* b = go->AddComponent<BoxCollider>().get();
        b->size = size;
        return b;
    }
    // Takes no rotation, since turning a sphere about its own centre changes nothing. The same
    // pointer rule as for Box applies.
    SphereCollider* Sphere(const std::string& name, const Vector3& pos, float radius,
                           const Vector3& scale = {1, 1, 1}) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(pos);
        go->transform()->set_localScale(scale);
        auto* s = go->AddComponent<SphereCollider>().get();
        s->radius = radius;
        return s;
    }
};

// Values in world space; the normal is of unit length and points out of the surface that was hit.
struct Expected {
    float distance;
    Vector3 point, normal;
};

// One collider, one ray and the answer. For spheres the radius is the x of sizeOrRadius, and euler
// is not used.
struct ShapeCase {
    const char* name;
    bool sphere;
    Vector3 pos, sizeOrRadius, euler, scale, center;
    Ray ray;
    float maxDistance;
    // Empty when the ray must miss, which includes rays that start inside the shape.
    std::optional<Expected> hit;
};

TEST_F(PhysicsRaycastTest, ShapesTable) {
    const float inf = Physics::kInfinity;
    const Vector3 one{1, 1, 1}, zero{};
    // The centre offset is scaled too: in "box offset centre" -1 times 2 moves the box from z = 10
    // to 8, and its half size of 1 puts the front face at 7. The diagonal ray reaches the edge at
    // (-1, -1) after 4 * sqrt(2) = 5.656854, where the x face gives the normal. A size of zero on
    // one axis can still be hit, but a scale of zero can't. The maximum distance is inclusive: 9.0
    // hits a face at 9, and 8.99 misses it.
    const std::vector<ShapeCase> cases = {
        {"box front face",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0, 0, -10}, {0, 0, 1}),
         inf,
         Expected{9, {0, 0, -1}, {0, 0, -1}}},
        {"box from above",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0.5f, 5, 0}, {0, -1, 0}),
         inf,
         Expected{4, {0.5f, 1, 0}, {0, 1, 0}}},
        {"box scaled wide",
         false,
         zero,
         {1, 1, 1},
         zero,
         {4, 1, 1},
         zero,
         Ray({-10, 0, 0}, {1, 0, 0}),
         inf,
         Expected{8, {-2, 0, 0}, {-1, 0, 0}}},
        {"box turned 90",
         false,
         zero,
         {4, 1, 1},
         {0, 90, 0},
         one,
         zero,
         Ray({0, 0, -10}, {0, 0, 1}),
         inf,
         Expected{8, {0, 0, -2}, {0, 0, -1}}},
        {"box offset centre",
         false,
         {0, 0, 10},
         {1, 1, 1},
         zero,
         {2, 2, 2},
         {0, 0, -1},
         Ray({0, 0, 0}, {0, 0, 1}),
         inf,
         Expected{7, {0, 0, 7}, {0, 0, -1}}},
        {"flat box (a quad)",
         false,
         {0, 0, 5},
         {2, 2, 0},
         zero,
         one,
         zero,
         Ray({0.9f, -0.9f, 0}, {0, 0, 1}),
         inf,
         Expected{5, {0.9f, -0.9f, 5}, {0, 0, -1}}},
        {"box diagonal ray",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({-5, -5, 0}, {1, 1, 0}),
         inf,
         Expected{5.656854f, {-1, -1, 0}, {-1, 0, 0}}},
        {"box missed beside",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({1.5f, 0, -10}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"box behind the ray",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0, 0, 10}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"ray starts inside box",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0, 0, 0}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"box beyond max distance",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0, 0, -10}, {0, 0, 1}),
         8.99f,
         std::nullopt},
        {"box at max distance",
         false,
         zero,
         {2, 2, 2},
         zero,
         one,
         zero,
         Ray({0, 0, -10}, {0, 0, 1}),
         9.0f,
         Expected{9, {0, 0, -1}, {0, 0, -1}}},
        {"box with zero scale",
         false,
         zero,
         {2, 2, 2},
         zero,
         {1, 0, 1},
         zero,
         Ray({0, 0, -10}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"sphere",
         true,
         {0, 0, 5},
         {1, 0, 0},
         zero,
         one,
         zero,
         Ray({0, 0, 0}, {0, 0, 1}),
         inf,
         Expected{4, {0, 0, 4}, {0, 0, -1}}},
        {"sphere scaled by its largest axis",
         true,
         {0, 0, 5},
         {1, 0, 0},
         zero,
         {1, 3, 1},
         zero,
         Ray({0, 0, 0}, {0, 0, 1}),
         inf,
         Expected{2, {0, 0, 2}, {0, 0, -1}}},
        {"sphere off axis",
         true,
         {0, 0, 5},
         {1, 0, 0},
         zero,
         one,
         zero,
         Ray({0.6f, 0, 0}, {0, 0, 1}),
         inf,
         Expected{4.2f, {0.6f, 0, 4.2f}, {0.6f, 0, -0.8f}}},
        {"sphere missed",
         true,
         {0, 0, 5},
         {1, 0, 0},
         zero,
         one,
         zero,
         Ray({1.01f, 0, 0}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"ray starts inside sphere",
         true,
         {0, 0, 5},
         {1, 0, 0},
         zero,
         one,
         zero,
         Ray({0, 0, 5.5f}, {0, 0, 1}),
         inf,
         std::nullopt},
        {"sphere behind",
         true,
         {0, 0, -5},
         {1, 0, 0},
         zero,
         one,
         zero,
         Ray({0, 0, 0}, {0, 0, 1}),
         inf,
         std::nullopt},
    };
    // A sphere takes its largest scale axis: radius 1 with scale (1, 3, 1) becomes 3, so the hit
    // is at 5 - 3 = 2. In "sphere off axis" the ray passes 0.6 from the centre, so it enters
    // sqrt(1 - 0.36) = 0.8 before it, at 4.2.
    for (const auto& c : cases) {
        Collider* col;
        if (c.sphere) {
            auto* s = Sphere(c.name, c.pos, c.sizeOrRadius.x, c.scale);
            s->center = c.center;
            col = s;
        } else {
            auto* b = Box(c.name, c.pos, c.sizeOrRadius, c.euler, c.scale);
            b->center = c.center;
            col = b;
        }
        RaycastHit hit;
        bool got = Physics::Raycast(c.ray, hit, c.maxDistance);
        // Stops the test on a mismatch, so the code below may read the expected hit whenever got
        // is true.
        ASSERT_EQ(got, c.hit.has_value()) << c.name;
        if (got) {
            EXPECT_NEAR(hit.distance, c.hit->distance, 1e-4f) << c.name;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(hit.point[i], c.hit->point[i], 1e-4f) << c.name << " point " << i;
                EXPECT_NEAR(hit.normal[i], c.hit->normal[i], 1e-4f) << c.name << " normal " << i;
            }
            EXPECT_EQ(hit.collider.get(), col) << c.name;
            EXPECT_EQ(hit.transform(), col->transform()) << c.name;
        }
        // Removed at once, as no engine step runs between cases and the next ray would otherwise
        // meet this collider as well.
        DestroyImmediate(col->gameObject());
    }
}

TEST_F(PhysicsRaycastTest, NearestMasksAndTriggers) {
    // Created before the nearer box, so that creation order can't pass for distance order in the
    // checks below.
    auto* far = Sphere("far", {0, 0, 10}, 1);
    auto* nearBox = Box("near", {0, 0, 5});
    Ray ray({0, 0, 0}, {0, 0, 2});  // not a unit direction: normalised
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), nearBox);
    // Measured in world units: the box's front face is at 5 - 0.5 = 4.5. Counted in lengths of the
    // given direction it would be 2.25.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    // The results are expected nearest first.
    auto all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), nearBox);
    EXPECT_EQ(all[1].collider.get(), far);

    // Layers: the near box on layer 8.
    nearBox->gameObject()->set_layer(8);
    // The mask has one bit for each layer, so 1 << 8 lets through layer 8 alone and its complement
    // lets through the rest.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 8));
    EXPECT_EQ(hit.collider.get(), nearBox);
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, ~(1 << 8)));
    EXPECT_EQ(hit.collider.get(), far);
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, 0));
    nearBox->gameObject()->set_layer(Physics::kIgnoreRaycastLayer);  // skipped by default
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), far);
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider.get(), nearBox);
    // Back on a layer that the default mask includes; otherwise the trigger checks below would
    // miss the box because of its layer.
    nearBox->gameObject()->set_layer(0);

    // Triggers.
    nearBox->isTrigger = true;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), nearBox);
    // An argument given with the call decides for that call, whatever the static setting says.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), far);
    // Now the setting itself hides triggers from calls that leave the choice open, while Collide
    // further down still finds the box.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider.get(), far);
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), nearBox);

    // A zero direction or a negative distance hits nothing and leaves the hit alone.
    hit.distance = 123;
    EXPECT_FALSE(Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast(ray, hit, -1));
    EXPECT_EQ(hit.distance, 123);
}

TEST_F(PhysicsRaycastTest, CollidersOffOrGone) {
    auto* box = Box("box", {0, 0, 5});
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    box->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->set_enabled(true);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box->gameObject()->SetActive(true);
    // This hit is kept and read again after the object has been destroyed.
    ASSERT_TRUE(Physics::Raycast(ray, hit));

    // Bounds follow the transform.
    box->transform()->set_localScale({2, 4, 6});
    // Read without a step after the scale change. A unit box scaled by 4 in y is 4 high, and its
    // centre stays at z = 5.
    Bounds b = box->bounds();
    EXPECT_NEAR(b.size().y, 4, 1e-5f);
    EXPECT_NEAR(b.center.z, 5, 1e-5f);

    // A kept hit does not keep the collider: it reads null once the object is gone.
    Destroy(box->gameObject());
    // Destroy, unlike DestroyImmediate in the table test, is given a frame before its effect is
    // checked.
    engine.Step(0.02);
    EXPECT_EQ(hit.collider.get(), nullptr);
    // Asking a stale hit for its transform gives null as well, so callers can test for it.
    EXPECT_EQ(hit.transform(), nullptr);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
}

}  // namespace
