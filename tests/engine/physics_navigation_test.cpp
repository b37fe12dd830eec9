// The navigation stand-in: straight paths over walkable rectangles, and an agent that searches
// at its next update and walks the path at its speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"

using namespace Engine;

namespace {

// Checks path results and agent movement on two separate walkable rectangles. The path test calls
// NavMesh directly, and the agent test drives the runtime by hand, so positions follow from speed
// times the stepped time. Log messages are collected in the fixture, which lets a refused call be
// checked by its text. The areas, the log handler and the console echo are shared state, so SetUp
// and TearDown have to stay matched.
struct NavigationTest : ::testing::Test {
    Runtime runtime;
    std::vector<std::string> logs;
    int handler = 0;
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        handler = Debug::AddHandler(
            [this](LogType, const std::string& m, const std::string&) { logs.push_back(m); });
        NavMesh::RemoveAllNavMeshData();
        // Two islands with a gap between x = 10 and x = 12.
        NavMesh::AddArea(Rect(-10, -10, 20, 20));
        // The rectangle's second axis is world z. This island ends at x = 22, so a target at x =
        // 30 lies off both.
        NavMesh::AddArea(Rect(12, -10, 10, 20));
    }
    void TearDown() override {
        NavMesh::RemoveAllNavMeshData();
        // The handler captured this fixture, so it must be gone before the fixture is destroyed.
        Debug::RemoveHandler(handler);
        Debug::SetConsoleEcho(true);
    }
};

TEST_F(NavigationTest, PathsAreCompletePartialOrNone) {
    struct Case {
        Vector3 from, to;
        // A bit mask of areas: -1 has each bit set, 0 allows none.
        int32_t mask;
        bool found;
        NavMeshPathStatus status;
        float endX;
    } cases[] = {
        {{0, 0, 0}, {5, 0, 5}, -1, true, NavMeshPathStatus::PathComplete, 5},
        {{0, 0, 0}, {30, 0, 0}, -1, true, NavMeshPathStatus::PathPartial, 10},  // off the ground
        {{0, 0, 0}, {15, 0, 0}, -1, true, NavMeshPathStatus::PathPartial, 10},  // across the gap
        {{11, 0, 0}, {5, 0, 0}, -1, false, NavMeshPathStatus::PathInvalid, 0},  // source off it
        {{0, 0, 0}, {5, 0, 0}, 0, false, NavMeshPathStatus::PathInvalid, 0},    // no area
        {{0, 0, 0}, {NAN, 0, 0}, -1, false, NavMeshPathStatus::PathInvalid, 0},
    };
    for (const auto& c : cases) {
        NavMeshPath path;
        // A leftover corner, so that a failed search has to clear the path rather than leave it
        // alone.
        path.corners = {{1, 2, 3}};
        EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, c.mask, path), c.found) << c.to.x;
        EXPECT_EQ(path.status, c.status) << c.to.x;
        if (!c.found) {
            EXPECT_TRUE(path.corners.empty());
            continue;
        }
        ASSERT_EQ(path.corners.size(), 2u);
        // The tolerance lets a partial path end slightly off the edge at x = 10.
        EXPECT_NEAR(path.corners.back().x, c.endX, 0.3f) << c.to.x;
    }
    NavMesh::RemoveAllNavMeshData();  // everywhere walkable again
    EXPECT_TRUE(NavMesh::IsWalkable({1e6f, 0, -1e6f}));
}

TEST_F(NavigationTest, AnAgentSearchesAtItsNextUpdateAndWalksToItsStoppingDistance) {
    auto go = GameObject::Create("unit");
    auto agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 4;
    agent->stoppingDistance = 1;
    // Without a path the distance left is infinite, not zero, so it can't be mistaken for having
    // arrived.
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    EXPECT_TRUE(agent->pathPending());
    runtime.Step(0.25);  // searched, then a first stretch walked
    EXPECT_FALSE(agent->pathPending());
    // 4 units a second for 0.25 seconds is 1 unit, which leaves 5 of the 6.
    EXPECT_FLOAT_EQ(go->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 5);
    EXPECT_FLOAT_EQ(agent->velocity().x, 4);
    // Two seconds would cover 8 units, but the agent halts at x = 5, its stopping distance of 1
    // short of the target.
    runtime.Step(2);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 5);
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 1);
    // It faces where it walked.
    EXPECT_NEAR(go->transform()->forward().x, 1, 1e-5);

    NavMeshPath bad;
    // A path that was never calculated is refused, and the agent then reports no path.
    EXPECT_FALSE(agent->SetPath(bad));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->Warp({11, 0, 0}));  // in the gap
    EXPECT_TRUE(agent->Warp({13, 0, 0}));
    // A disabled agent refuses a destination even though x = 14 is on the second island, and it
    // logs the reason.
    agent->set_enabled(false);
    EXPECT_FALSE(agent->SetDestination({14, 0, 0}));
    EXPECT_EQ(logs.back(),
              "\"SetDestination\" can only be called on an active agent that has been placed on "
              "a NavMesh.");
}

}  // namespace
