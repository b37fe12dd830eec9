// Destroy at the end of the frame or later, DestroyImmediate, children going with their parent,
// destruction during iteration and handles that read as destroyed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace {

// Watches destruction through Tracked components, which append their OnDisable and OnDestroy calls
// to this shared list so that tests can compare the order. Destroy takes effect when a Step
// reaches the end of its frame, DestroyImmediate within the call itself. Tests keep their own
// shared_ptr to what they destroy, so the C++ object stays in memory and can still be asked
// whether it is destroyed.
std::vector<std::string> g_events;

struct Tracked : Behaviour {
    std::string label;
    std::function<void()> onUpdate;
    int updates = 0;
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
};

// The label is set after AddComponent has returned, which is early enough because Tracked uses it
// just in OnDisable and OnDestroy.
std::shared_ptr<Tracked> Track(const std::shared_ptr<GameObject>& go, std::string label) {
    auto t = go->AddComponent<Tracked>();
    t->label = std::move(label);
    return t;
}

class DestroyTest : public ::testing::Test {
protected:
    // The fixture's Runtime is torn down after the test body and sends its own OnDisable and
    // OnDestroy calls, so the list is emptied at the start of a test, not at its end.
    void SetUp() override { g_events.clear(); }
    Runtime engine;
};

}  // namespace

TEST_F(DestroyTest, DestroyWaitsForEndOfFrame) {
    auto go = GameObject::Create("a");
    auto t = Track(go, "A");
    // These turn false although go and t still own the C++ objects: a WeakRef follows destruction,
    // not the reference count.
    WeakRef<GameObject> weak(go);
    WeakRef<Tracked> weakComp(t);
    t->onUpdate = [&] {
        Destroy(go);
        // Still usable for the rest of the frame.
        EXPECT_FALSE(go->IsDestroyed());
        EXPECT_TRUE(weak);
    };
    // A step of zero length still runs a full frame, including the destruction at its end.
    engine.Step(0.0);
    EXPECT_TRUE(go->IsDestroyed());
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_FALSE(weak);
    EXPECT_FALSE(weakComp);
    EXPECT_EQ(t->gameObject(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(engine.objectCount(), 0u);
    // Destroying twice is harmless.
    Destroy(go);
    DestroyImmediate(go);
    engine.Step(0.0);
}

TEST_F(DestroyTest, DelayedDestroyUsesScaledTime) {
    auto go = GameObject::Create("a");
    Destroy(go, 0.5f);
    engine.Step(0.3);
    EXPECT_FALSE(go->IsDestroyed());
    // From here a step counts for half: 0.3 + 0.15 = 0.45 falls short of the 0.5 delay, and
    // another 0.1 adds the 0.05 that reaches it.
    Time::set_timeScale(0.5f);
    engine.Step(0.3);  // 0.45 scaled
    EXPECT_FALSE(go->IsDestroyed());
    engine.Step(0.1);  // 0.5 scaled
    EXPECT_TRUE(go->IsDestroyed());
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    auto root = GameObject::Create("root");
    auto mid = GameObject::Create("mid");
    auto leaf = GameObject::Create("leaf");
    mid->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(mid->transform());
    Track(root, "R");
    // mid carries no Tracked, so the event list names just root and leaf, and mid is checked
    // through IsDestroyed.
    Track(leaf, "L");
    WeakRef<GameObject> weakLeaf(leaf);
    DestroyImmediate(root);
    EXPECT_TRUE(mid->IsDestroyed());
    EXPECT_FALSE(weakLeaf);
    // Everyone is disabled before anyone is destroyed; children are destroyed first.
    EXPECT_EQ(g_events, (std::vector<std::string>{"R.OnDisable", "L.OnDisable", "L.OnDestroy",
                                                  "R.OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

TEST_F(DestroyTest, DestroyingAChildDetachesIt) {
    auto root = GameObject::Create("root");
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(root->transform());
    DestroyImmediate(a);
    // b moves up from index 1 to 0 once a is gone.
    ASSERT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_FALSE(root->IsDestroyed());
}

TEST_F(DestroyTest, DestroyDuringIterationSkipsTheDestroyed) {
    auto go = GameObject::Create("a");
    auto first = Track(go, "1");
    auto second = Track(go, "2");
    auto third = Track(GameObject::Create("b"), "3");
    // The first destroys the second now and the third's object at the end of the frame.
    first->onUpdate = [&] {
        // second comes after first in the update order, so it is destroyed before its turn and its
        // count stays 0. In the next frame this callback runs again, with second already destroyed
        // and third without an object, so both calls must accept that.
        DestroyImmediate(second.get());
        Destroy(third->gameObject());
    };
    engine.Step(0.0);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(third->updates, 1);  // deferred: it still ran this frame
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(go->GetComponents<Tracked>().size(), 1u);
    engine.Step(0.0);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(third->updates, 1);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsTheObject) {
    auto go = GameObject::Create("a");
    auto t = Track(go, "A");
    Destroy(t);
    engine.Step(0.0);
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_FALSE(go->IsDestroyed());
    // The object outlives its component, but no longer finds it.
    EXPECT_EQ(go->GetComponent<Tracked>(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
    // The transform cannot be destroyed on its own.
    Debug::SetConsoleEcho(false);
    DestroyImmediate(go->transform());
    Debug::SetConsoleEcho(true);
    EXPECT_FALSE(go->transform()->IsDestroyed());
}

TEST_F(DestroyTest, OnDestroyMayDestroyOthersAndCreateObjects) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    struct Chain : Behaviour {
        std::shared_ptr<GameObject> other;
        void OnDestroy() override {
            // This starts a second destruction while the first is still running. It goes no
            // deeper, because b has no Chain of its own.
            if (other) DestroyImmediate(other);
            GameObject::Create("spawned");
        }
    };
    a->AddComponent<Chain>()->other = b;
    DestroyImmediate(a);
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_NE(GameObject::Find("spawned"), nullptr);
}

TEST_F(DestroyTest, AddComponentOnDestroyedObjectIsRefused) {
    auto go = GameObject::Create("a");
    DestroyImmediate(go);
    Debug::SetConsoleEcho(false);
    auto t = go->AddComponent<Tracked>();
    Debug::SetConsoleEcho(true);
    // The refused call returns a component that is already destroyed rather than null, so a caller
    // can use the result without a crash.
    EXPECT_TRUE(t->IsDestroyed());
    EXPECT_EQ(t->gameObject(), nullptr);
}

TEST_F(DestroyTest, RuntimeTeardownDestroysEverything) {
    std::shared_ptr<GameObject> kept;
    {
        // The newest Runtime becomes the current Instance, so the object created next belongs to
        // it. When the scope ends it destroys its objects, and Instance goes back to the fixture's
        // engine.
        Runtime inner;
        kept = GameObject::Create("inner");
        Track(kept, "I");
        EXPECT_EQ(&Instance(), &inner);
    }
    EXPECT_TRUE(kept->IsDestroyed());
    EXPECT_EQ(g_events, (std::vector<std::string>{"I.OnDisable", "I.OnDestroy"}));
    EXPECT_EQ(&Instance(), &engine);
}
