// Transform hierarchy and pose, and finding objects by name, path and tag.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace {

// Checks reparenting with and without the world pose kept, conversions between local and world
// space, sibling order, and lookup by name, path, tag and component type. Each test builds a small
// tree with GameObject::Create and asserts on it straight away, with no frame step in between. The
// objects land in the fixture's runtime, which gtest makes anew for each test, so the counts cover
// that test's objects alone.
class TransformTest : public ::testing::Test {
protected:
    Runtime engine;
};

// The tolerance is absolute and applies to each component by itself, since rotations and divisions
// by the scale leave rounding in floats.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    auto parent = GameObject::Create("p");
    Transform* pt = parent->transform();
    pt->set_position({10, 0, 0});
    pt->set_rotation(Quaternion::Euler(0, 90, 0));
    pt->set_localScale({2, 2, 2});

    auto a = GameObject::Create("a");
    a->transform()->set_position({10, 0, 5});
    // The position was set without a parent, so it is a world position, and true makes SetParent
    // solve for local values that reproduce it. The scale follows the same rule: 1 under a parent
    // scaled by 2 becomes 0.5.
    a->transform()->SetParent(pt, true);
    ExpectNear(a->transform()->position(), {10, 0, 5});
    // +Z of the world is -X of the parent (turned 90 degrees), halved by its scale.
    ExpectNear(a->transform()->localPosition(), {-2.5f, 0, 0});
    ExpectNear(a->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    ExpectNear(a->transform()->lossyScale(), {1, 1, 1});

    auto b = GameObject::Create("b");
    b->transform()->set_localPosition({1, 0, 0});
    // With false the local values stay and the object moves: x 1 is doubled by the parent's scale,
    // turned to z -2, then shifted by the parent's x of 10.
    b->transform()->SetParent(pt, false);
    ExpectNear(b->transform()->localPosition(), {1, 0, 0});
    // Local +X of a parent turned 90 degrees about Y points along world -Z.
    ExpectNear(b->transform()->position(), {10, 0, -2});

    // Back to the root keeps the world pose.
    a->transform()->SetParent(nullptr);
    ExpectNear(a->transform()->position(), {10, 0, 5});
    ExpectNear(a->transform()->localScale(), {1, 1, 1});
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    auto go = GameObject::Create("a");
    Transform* t = go->transform();
    t->set_position({1, 2, 3});
    t->set_rotation(Quaternion::Euler(30, 45, 60));
    // Unequal scales matter: with a uniform one, scaling and rotating commute, and an inverse
    // undoing them in the wrong order would still pass.
    t->set_localScale({2, 3, 4});
    Vector3 p(0.5f, -1, 2);
    ExpectNear(t->InverseTransformPoint(t->TransformPoint(p)), p);
    ExpectNear(t->InverseTransformDirection(t->TransformDirection(p)), p);
    ExpectNear(t->InverseTransformVector(t->TransformVector(p)), p);
    // Directions ignore scale and position.
    EXPECT_NEAR(t->TransformDirection({0, 0, 1}).magnitude(), 1.0f, 1e-5f);
    ExpectNear(t->TransformDirection({0, 0, 1}), t->forward());
    // Zero scale gives zeros, not NaNs.
    t->set_localScale({0, 1, 1});
    Vector3 back = t->InverseTransformPoint({5, 5, 5});
    EXPECT_FALSE(std::isnan(back.x) || std::isnan(back.y) || std::isnan(back.z));
}

TEST_F(TransformTest, SiblingOrderFindAndCycles) {
    auto root = GameObject::Create("root");
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto c = GameObject::Create("c");
    for (auto& g : {a, b, c}) g->transform()->SetParent(root->transform());
    // Parenting appended a, b, c in that order. Moving c to the front gives c, a, b; index 5 is
    // then clamped to the last slot, giving c, b, a.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetSiblingIndex(5);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(root->transform()->GetChild(3), nullptr);

    auto deep = GameObject::Create("deep");
    deep->transform()->SetParent(b->transform());
    deep->SetActive(false);
    EXPECT_EQ(root->transform()->Find("b/deep"), deep->transform());  // inactive included
    EXPECT_EQ(root->transform()->Find("b/none"), nullptr);
    EXPECT_EQ(deep->transform()->root(), root->transform());
    EXPECT_TRUE(deep->transform()->IsChildOf(root->transform()));

    Debug::SetConsoleEcho(false);
    root->transform()->SetParent(deep->transform());  // would make a cycle
    root->transform()->SetParent(root->transform());
    Debug::SetConsoleEcho(true);
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(TransformTest, FindingByNamePathAndTag) {
    auto root = GameObject::Create("ui");
    auto panel = GameObject::Create("PnlLogin");
    panel->transform()->SetParent(root->transform());
    auto hidden = GameObject::Create("Hidden");
    hidden->transform()->SetParent(root->transform());
    hidden->SetActive(false);
    panel->set_tag("QualityEffect");
    auto other = GameObject::Create("fx");
    other->set_tag("QualityEffect");

    // A name without a slash matches below the root level too, while a leading slash ties the path
    // to a root object. Unlike Transform::Find, these lookups pass over inactive objects.
    EXPECT_EQ(GameObject::Find("PnlLogin"), panel);
    EXPECT_EQ(GameObject::Find("ui/PnlLogin"), panel);
    EXPECT_EQ(GameObject::Find("/ui/PnlLogin"), panel);
    EXPECT_EQ(GameObject::Find("/PnlLogin"), nullptr);  // not a root
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);     // inactive
    EXPECT_EQ(GameObject::Find("ui/Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("QualityEffect").size(), 2u);
    other->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("QualityEffect").size(), 1u);
    EXPECT_EQ(GameObject::FindWithTag("QualityEffect"), panel);

    struct Marker : Behaviour {};
    panel->AddComponent<Marker>();
    hidden->AddComponent<Marker>();
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), panel->GetComponent<Marker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search starts at the object itself, so hidden's own transform comes back and not that of
    // ui.
    EXPECT_EQ(hidden->GetComponentInParent<Transform>(true).get(), hidden->transform());

    // Every active object, kept ones included.
    DontDestroyOnLoad(other);
    other->SetActive(true);
    // Four objects exist, but Hidden is still inactive. other was switched off for the tag check
    // and counts only because it was reactivated.
    auto all = engine.ActiveObjects();
    EXPECT_EQ(all.size(), 3u);  // ui, PnlLogin, fx
    EXPECT_EQ(other->scene(), engine.dontDestroyOnLoadScene());
}
