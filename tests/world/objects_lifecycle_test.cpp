// World objects across a scene change, and the navigation form of Goto.
#include "CharacterFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"

namespace {

using Kiv::B3::Base::ObjectManager;
using KivTest::CharacterFixture;

struct ObjectsLifecycleTest : CharacterFixture {};

TEST_F(ObjectsLifecycleTest, ASceneChangeLeavesDeadEntriesUntilClearFreesTheirIds) {
    ASSERT_TRUE(Engine::SceneManager::RegisterScene("empty", "[]"));
    lua().DoString(R"(
        om = ObjectManager.Instance
        om:CreateObject("31", "TestSoldier"):Init(31)
        om:CreateObject("32", "TestSoldier"):Init(32)
    )");
    ASSERT_TRUE(Engine::SceneManager::LoadScene("empty"));
    Step();
    auto& om = ObjectManager::Instance();
    // C++ still sees the dead entry; Lua gets nil for it.
    auto dead = om.GetObject(31);
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(dead->IsDestroyed());
    lua().DoString(R"(
        deadIsNil = om:GetObject(31) == nil
        fresh = om:CreateObject("33", "TestSoldier")  -- the kept prototype still serves
        fresh:Init(33)
        reuse = pcall(function() om:CreateObject("31", "TestSoldier"):Init(31) end)
        near = #fresh:GetSelectObjectList()   -- dead entries are skipped
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("deadIsNil"));
    EXPECT_FALSE(lua().GetGlobal<bool>("reuse"));  // the dead entry still holds the id
    EXPECT_EQ(lua().GetGlobal<int>("near"), 1);
    EXPECT_EQ(om.Entries().size(), 3u);

    om.Clear();
    EXPECT_TRUE(om.Entries().empty());
    lua().DoString(R"(
        again = om:CreateObject("31", "TestSoldier")
        again:Init(31)
        back = om:GetObject(31) == again
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("back"));
}

TEST_F(ObjectsLifecycleTest, GotoHandsTheAgentACompletePathOneFrameLater) {
    Engine::NavMesh::AddArea(Engine::Rect(-20, -20, 40, 40));
    auto unit = Make(34);
    unit->watchPath = false;
    unit->SetPosition({0, 0, 0});
    lua().DoString("ObjectManager.Instance:GetObject(34):Goto(Vector3(6, 0, 0), 1.5)");
    Engine::NavMeshAgent* agent = unit->Agent();
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.5f);
    EXPECT_TRUE(agent->pathPending());
    Step();
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), Engine::NavMeshPathStatus::PathComplete);
    EXPECT_FLOAT_EQ(agent->destination().x, 6);
    Step(20);
    EXPECT_FLOAT_EQ(unit->GetPosition().x, 4.5f);  // stopped at its range

    // Off the ground: the partial path is not taken; the agent is asked for the target again
    // and walks to the edge.
    unit->Goto({50, 0, 0}, 0);
    Step();
    EXPECT_TRUE(agent->pathPending());
    Step(100);
    EXPECT_EQ(agent->pathStatus(), Engine::NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(unit->GetPosition().x, 20, 0.3f);

    // A disabled agent gets nothing a frame later.
    agent->set_enabled(false);
    unit->Goto({0, 0, 0}, 0);
    Step(2);
    EXPECT_NEAR(unit->GetPosition().x, 20, 0.3f);
}

}  // namespace
