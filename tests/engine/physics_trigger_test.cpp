// Trigger messages after the fixed steps: enter when a collider starts to touch a trigger, stay
// while it does, exit when it stops; both sides hear of it, two triggers meet once, and a turned
// box trigger tests its own shape, not its bounding box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Keeps the trigger messages its object received, as "Enter:other".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> got;
    void Enter(std::shared_ptr<Collider> c) { got.push_back("Enter:" + c->gameObject()->name()); }
    void Stay(std::shared_ptr<Collider> c) { got.push_back("Stay:" + c->gameObject()->name()); }
    void Exit(std::shared_ptr<Collider> c) { got.push_back("Exit:" + c->gameObject()->name()); }
    // In name order: the order between contacts is not promised.
    std::string Take() {
        std::sort(got.begin(), got.end());
        std::string s;
        for (const auto& g : got) s += (s.empty() ? "" : " ") + g;
        got.clear();
        return s;
    }
};

const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TriggerLog, Behaviour>("Test.TriggerLog")
        .Message("OnTriggerEnter", &TriggerLog::Enter)
        .Message("OnTriggerStay", &TriggerLog::Stay)
        .Message("OnTriggerExit", &TriggerLog::Exit);
    return true;
}();

struct TriggerTest : ::testing::Test {
    Runtime engine;
    void SetUp() override { engine.set_fixedDeltaTime(0.125); }
    // One fixed step per frame.
    void Step() { engine.Step(0.125); }

    template <class Shape>
    std::shared_ptr<TriggerLog> Body(const char* name, const Vector3& at, bool trigger) {
        auto go = GameObject::Create(name);
        go->transform()->set_position(at);
        go->AddComponent<Shape>()->isTrigger = trigger;
        return go->AddComponent<TriggerLog>();
    }
};

TEST_F(TriggerTest, EnterStayAndExitReachBothSides) {
    auto zone = Body<BoxCollider>("zone", {0, 0, 0}, true);
    auto walker = Body<SphereCollider>("walker", {5, 0, 0}, false);
    auto wall = Body<BoxCollider>("wall", {0, 0, 0.5f}, false);
    Step();
    EXPECT_EQ(zone->Take(), "Enter:wall");
    EXPECT_EQ(wall->Take(), "Enter:zone");
    walker->transform()->set_position({0.5f, 0, 0});
    Step();
    EXPECT_EQ(zone->Take(), "Enter:walker Stay:wall");
    EXPECT_EQ(walker->Take(), "Enter:zone");
    // Two solid bodies touching each other tell nothing.
    EXPECT_EQ(wall->Take(), "Stay:zone");
    walker->transform()->set_position({5, 0, 0});
    Step();
    EXPECT_EQ(zone->Take(), "Exit:walker Stay:wall");
    EXPECT_EQ(walker->Take(), "Exit:zone");
    // A collider switched off leaves the trigger.
    wall->GetComponent<BoxCollider>()->set_enabled(false);
    Step();
    EXPECT_EQ(zone->Take(), "Exit:wall");
    Step();
    EXPECT_EQ(zone->Take(), "");
}

TEST_F(TriggerTest, TwoTriggersMeetOnce) {
    auto a = Body<BoxCollider>("a", {0, 0, 0}, true);
    auto b = Body<SphereCollider>("b", {0.5f, 0, 0}, true);
    Step();
    EXPECT_EQ(a->Take(), "Enter:b");
    EXPECT_EQ(b->Take(), "Enter:a");
}

TEST_F(TriggerTest, ATurnedBoxTestsItsOwnShape) {
    // A long thin box along the diagonal of the ground plane.
    auto beam = Body<BoxCollider>("beam", {0, 0, 0}, true);
    beam->GetComponent<BoxCollider>()->size = {1, 1, 10};
    beam->transform()->set_rotation(Quaternion::LookRotation({1, 0, 1}));
    auto on = Body<SphereCollider>("on", {3, 0, 3}, false);
    // Inside the beam's bounding box, far beside the beam.
    auto beside = Body<SphereCollider>("beside", {3, 0, -2}, false);
    Step();
    EXPECT_EQ(beam->Take(), "Enter:on");
    EXPECT_EQ(beside->Take(), "");
}

TEST_F(TriggerTest, ADestroyedColliderLeavesWithoutAMessage) {
    auto zone = Body<BoxCollider>("zone", {0, 0, 0}, true);
    auto body = Body<SphereCollider>("body", {0, 0, 0}, false);
    Step();
    EXPECT_EQ(zone->Take(), "Enter:body");
    DestroyImmediate(body->gameObject());
    Step();
    EXPECT_EQ(zone->Take(), "");
}

}  // namespace
