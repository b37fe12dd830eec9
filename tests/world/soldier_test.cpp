// The soldier as Lua drives it: its pooled model and size, the agent's set-up and speeds, death
// into a tomb and rebirth, and what Destroy gives back.
#include "WallFixture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "support/LuaScript.h"
#include "world/units/Soldier.h"

// Has to stand outside the unnamed namespace: in there it would declare a different function that
// nothing defines.
void KivLuaBindings_world_units(Engine::LuaState& lua);

namespace {

using Engine::Vector3;
using Kiv::B3::Base::ObjectManager;
using Kiv::B3::Base::Soldier;
using KivTest::LuaErrorOf;
using KivTest::RunLua;
using KivTest::WallFixture;

constexpr const char* kUnit = "Assets/Models/Unit.prefab";
constexpr const char* kUnitB = "Assets/Models/UnitB.prefab";
constexpr const char* kTomb = "Assets/Models/Tomb.prefab";

struct SoldierTest : WallFixture {
    // A unit: a capsule 0.6 by 1.8 and a skinned body in stone; the tomb is a stone mesh.
    void AddAssets(KivPack::BuildSet& set) override {
        WallFixture::AddAssets(set);
        // Both units get the same content, so after ChangeModel a check on the path or the object
        // tells them apart, not one on the shape. The capsule and the renderer sit on children, so
        // size and materials have to be found below the root.
        for (const char* path : {kUnit, kUnitB}) {
            set.AddAsset(path, "Engine.GameObject",
                         R"({"name": "Unit", "children": [
                {"name": "body", "components": [{"type": "Engine.CapsuleCollider",
                                                 "fields": {"radius": 0.6, "height": 1.8}}]},
                {"name": "mesh", "components": [)" +
                             Mats("Engine.SkinnedMeshRenderer", {kStone}) +
                             R"(]},
                {"name": "gua_hp", "transform": {"position": [0, 2, 0]}}]})",
                         "assets/models_assetbundle");
        }
        set.AddAsset(
            kTomb, "Engine.GameObject",
            R"({"name": "Tomb", "components": [)" + Mats("Engine.MeshRenderer", {kStone}) + "]}",
            "assets/models_assetbundle");
    }
    void BindLua(Engine::LuaState& state) override {
        WallFixture::BindLua(state);
        KivLuaBindings_world_units(state);
    }

    // Made the way Lua makes one.
    std::shared_ptr<Soldier> MakeSoldier(int id, const char* kind = "Soldier") {
        // The manager takes the id as a string and Init as a number. The asset path is set before
        // Init, and the tests use the model as soon as the script ends. The global "unit" is how
        // later scripts reach the soldier; another call replaces it.
        RunLua(lua(), "local s = Kiv.B3.Base.ObjectManager.Instance:CreateObject('" +
                          std::to_string(id) + "', '" + kind + "') s:InitAssetPath('" + kUnit +
                          "') s:Init(" + std::to_string(id) + ") unit = s");
        return std::dynamic_pointer_cast<Soldier>(ObjectManager::Instance().GetObject(id));
    }
};

TEST_F(SoldierTest, ModelSizeAndChangeKeepingItsPose) {
    auto s = MakeSoldier(7);
    ASSERT_TRUE(s);
    auto model = s->GetModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform()->parent(), s->transform());
    EXPECT_EQ(model->name(), "Unit");
    EXPECT_TRUE(s->IsSoldier());
    // Width and length give the capsule's radius as it stands, 0.6, not the diameter of 1.2.
    EXPECT_FLOAT_EQ(lua().Eval<float>("return unit:GetWidth()"), 0.6f);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return unit:GetLength()"), 0.6f);
    EXPECT_FLOAT_EQ(lua().Eval<float>("return unit:GetHeight()"), 1.8f);
    EXPECT_EQ(s->HpTransform()->parent(), model->transform());

    // Moves the old model away from its default pose, so that the checks below can tell a copied
    // pose from a fresh one.
    model->transform()->set_localPosition({0, 0.5f, 1});
    model->transform()->set_localRotation(Engine::Quaternion::Euler({0, 90, 0}));
    RunLua(lua(), std::string("unit:ChangeModel('") + kUnitB + "')");
    auto changed = s->GetModel();
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, model);
    EXPECT_EQ(s->modelPath(), kUnitB);
    EXPECT_NE(model->transform()->parent(), s->transform());
    EXPECT_NEAR(changed->transform()->localPosition().z, 1, 1e-5f);
    EXPECT_NEAR(changed->transform()->localPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(changed->transform()->localEulerAngles().y, 90, 1e-3f);
    // The joints follow the new model.
    EXPECT_EQ(s->HpTransform()->parent(), changed->transform());

    RunLua(lua(), "unit:ShowModel(false)");
    EXPECT_FALSE(changed->activeSelf());
    RunLua(lua(), "unit:ShowModel(true)");
    EXPECT_TRUE(changed->activeSelf());
}

TEST_F(SoldierTest, AgentSetUpAndSpeeds) {
    auto s = MakeSoldier(3);
    // Without an agent the run animation is at a third, and the agent-driven calls fail.
    EXPECT_NEAR(s->GetRunAnimationSpeed(), 1.0f / 3, 1e-6f);
    // The missing agent is an error on both sides: Lua gets a message, C++ a std::logic_error from
    // Goto.
    EXPECT_NE(LuaErrorOf(lua(), "unit:SetEnableNavMeshAgent(true)").find("no navigation agent"),
              std::string::npos);
    EXPECT_THROW(s->Goto({1, 0, 1}, 0.5f), std::logic_error);

    // A speed set before the agent exists is kept on the soldier and handed to the agent at
    // set-up, as the check for 4.5 shows.
    RunLua(lua(), "unit:SetSpeed(4.5) unit:InitNavMeshAgent(1)");
    Engine::NavMeshAgent* agent = s->navMeshAgent();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent, s->GetComponent<Engine::NavMeshAgent>().get());
    EXPECT_FLOAT_EQ(agent->speed, 4.5f);
    // The argument of InitNavMeshAgent picks the area bit: 1 gives 1 << 3 = 8, and 2 gives 1 << 4
    // = 16 further down.
    EXPECT_EQ(agent->areaMask, 8);
    EXPECT_FLOAT_EQ(agent->height, 1.8f);
    EXPECT_FLOAT_EQ(agent->radius, 0.4f);
    EXPECT_EQ(agent->avoidancePriority, 99);
    EXPECT_EQ(agent->obstacleAvoidanceType, Engine::ObstacleAvoidanceType::NoObstacleAvoidance);
    EXPECT_FALSE(agent->autoTraverseOffMeshLink);
    EXPECT_TRUE(agent->enabled());

    // After the set-up a speed changes only the agent.
    const std::pair<float, float> speeds[] = {{9, 3}, {30, 5}, {0, 0}, {-3, 0}};
    // The run animation goes at a third of the agent's speed, held between 0 and 5: 9 / 3 = 3, 30
    // / 3 = 10 is cut to 5, and -3 gives 0.
    for (auto [speed, run] : speeds) {
        s->SetSpeed(speed);
        EXPECT_FLOAT_EQ(agent->speed, speed);
        EXPECT_FLOAT_EQ(s->GetRunAnimationSpeed(), run) << speed;
    }
    EXPECT_FLOAT_EQ(s->speed(), 4.5f);

    RunLua(lua(), "unit:SetEnableNavMeshAgent(false)");
    EXPECT_FALSE(agent->enabled());
    // A second set-up works on the agent already there: it turns it on again and changes its area,
    // and no further component is added.
    RunLua(lua(), "unit:InitNavMeshAgent(2)");
    EXPECT_EQ(agent->areaMask, 16);
    EXPECT_TRUE(agent->enabled());
    EXPECT_EQ(s->gameObject()->GetComponents<Engine::NavMeshAgent>().size(), 1u);
}

TEST_F(SoldierTest, DeathIntoATombAndRebirth) {
    auto s = MakeSoldier(5);
    s->transform()->set_position({4, 1, -2});
    auto model = s->GetModel();
    RunLua(lua(), "unit:Dead()");
    EXPECT_FALSE(model->activeSelf());
    // The 0.25 is a world height, not an offset: from the soldier at y = 1 an offset would have
    // given 1.25. The x and z are the soldier's.
    RunLua(lua(), std::string("unit:ShowTomb(0.25, '") + kTomb + "')");
    Engine::GameObject* tomb = s->tomb();
    ASSERT_TRUE(tomb);
    EXPECT_EQ(tomb->transform()->parent(), s->transform());
    Vector3 at = tomb->transform()->position();
    EXPECT_NEAR(at.x, 4, 1e-5f);
    EXPECT_NEAR(at.y, 0.25f, 1e-5f);
    EXPECT_NEAR(at.z, -2, 1e-5f);
    // With a tomb, the material map is the tomb's, under the soldier's name.
    auto map = s->GetMaterials();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 1u);
    EXPECT_EQ((*map)[0].first, s->gameObject()->name());

    // Rebirth takes the tomb from the soldier, so the raw pointer could dangle; this handle keeps
    // the object alive for the check on its parent.
    auto tombRef = std::static_pointer_cast<Engine::GameObject>(tomb->shared_from_this());
    RunLua(lua(), "unit:Rebirth()");
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(s->tomb(), nullptr);
    EXPECT_NE(tombRef->transform()->parent(), s->transform());

    // A second tomb replaces the first rather than leaving it behind.
    RunLua(lua(),
           std::string("unit:ShowTomb(0, '") + kTomb + "') unit:ShowTomb(0, '" + kTomb + "')");
    int tombs = 0;
    // Counts the children whose name starts with "Tomb", so a suffix after the name does not
    // matter. The comparison adds 1 or 0.
    for (Engine::Transform* child : s->transform()->children())
        tombs += child->gameObject()->name().rfind("Tomb", 0) == 0;
    EXPECT_EQ(tombs, 1);
}

TEST_F(SoldierTest, MaterialSwapsKeepTheBodyTextureAndNeverStack) {
    auto s = MakeSoldier(11);
    auto body = s->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    ASSERT_TRUE(body);
    auto stoneTex = body->sharedMaterial()->mainTexture();
    ASSERT_TRUE(stoneTex);

    RunLua(lua(), std::string("unit:ChangeMaterialsUseOldMainTexture('") + kMoss + "')");
    ASSERT_EQ(body->sharedMaterials.size(), 1u);
    auto moss = body->sharedMaterial();
    EXPECT_EQ(moss->mainTexture(), stoneTex);
    // Swapping again replaces the earlier swap instead of adding to it: the list stays at one
    // entry and still shows the stone texture.
    RunLua(lua(), std::string("unit:ChangeMaterialsUseOldMainTexture('") + kTop + "')");
    ASSERT_EQ(body->sharedMaterials.size(), 1u);
    EXPECT_NE(body->sharedMaterial(), moss);
    EXPECT_TRUE(body->sharedMaterial()->HasProperty("_Color"));
    EXPECT_EQ(body->sharedMaterial()->mainTexture(), stoneTex);

    // A path that is no material fails and the body keeps its own materials.
    EXPECT_NE(LuaErrorOf(lua(), "unit:ChangeMaterialsUseOldMainTexture('Assets/Mat/none.mat')"),
              "");
    // The failed swap has undone the one before it: the body is back on the saved materials, not
    // on the kTop ones. The entry is filed under "Unit", the name of the prefab's root, though the
    // renderer sits on the child "mesh".
    const auto& saved = s->GetSaveOriginBodyMaterialsArray();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first, "Unit");
    EXPECT_EQ(body->sharedMaterials, saved[0].second);
    EXPECT_EQ(body->sharedMaterial()->mainTexture(), stoneTex);

    // A new main texture reaches every material that has one.
    RunLua(lua(), std::string("unit:SetModelMainTex('") + kMossTex + "')");
    auto mossTex = body->materials()[0]->mainTexture();
    EXPECT_NE(mossTex, stoneTex);
    EXPECT_TRUE(mossTex);
}

TEST_F(SoldierTest, ADeadSoldierIsRecolouredOnItsTomb) {
    auto s = MakeSoldier(12);
    auto body = s->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    // A copy of the list, to show that recolouring a dead soldier leaves the hidden body alone.
    auto own = body->sharedMaterials;
    RunLua(lua(), std::string("unit:Dead() unit:ShowTomb(0, '") + kTomb + "')");
    auto tomb = s->tomb()->GetComponent<Engine::MeshRenderer>();
    ASSERT_TRUE(tomb);
    // With a tomb standing, the swap goes to the tomb's renderer. The _Color property is the
    // marker: the tomb's own material lacks it, as the check after the recovery shows.
    RunLua(lua(), std::string("unit:ChangeMaterialsUseOldMainTexture('") + kTop + "')");
    EXPECT_TRUE(tomb->sharedMaterial()->HasProperty("_Color"));
    EXPECT_EQ(body->sharedMaterials, own);
    RunLua(lua(), "unit:RecoverAllBodyMaterial()");
    EXPECT_FALSE(tomb->sharedMaterial()->HasProperty("_Color"));
}

TEST_F(SoldierTest, OtherStaysVisibleThroughDeath) {
    auto s = MakeSoldier(6, "Other");
    ASSERT_TRUE(s);
    // Dead hides the model of a plain Soldier; this kind keeps it shown.
    RunLua(lua(), "unit:Dead()");
    EXPECT_TRUE(s->GetModel()->activeSelf());
}

TEST_F(SoldierTest, DestroyGivesBackModelTombAndAttachment) {
    auto s = MakeSoldier(9);
    auto model = s->GetModel();
    auto attached = Engine::GameObject::Create("flag");
    lua().SetGlobal("flag", attached);
    RunLua(lua(), std::string("unit:AddAttachObject(flag) unit:ShowTomb(0, '") + kTomb +
                      "') unit:Destroy()");
    // Gives the engine a frame, in which a destruction put off by Destroy is carried out.
    Step();
    EXPECT_TRUE(attached->IsDestroyed());
    EXPECT_EQ(s->GetModel(), nullptr);
    EXPECT_EQ(s->tomb(), nullptr);
    EXPECT_NE(model->transform()->parent(), s->transform());
    EXPECT_EQ(ObjectManager::Instance().GetObject(9), nullptr);
}

}  // namespace
