// The base worker and the world buff as Lua drives them, and the soldier's crowd player whose
// vertex caches follow the body's materials.
#include <memory>
#include <string>
#include <vector>

#include "CharacterUIFixture.h"
#include "engine/assets/Material.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "support/LuaScript.h"
#include "world/HerdAnimation.h"
#include "world/HerdAnimationMgr.h"
#include "world/ui/UIFollowTarget.h"
#include "world/units/Buff.h"
#include "world/units/Soldier.h"
#include "world/units/Worker.h"

// Declared by hand because the binding function is used straight from BindLua below.
void KivLuaBindings_world_units(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Kiv::HerdAnimation;
using Kiv::HerdAnimationMgr;
using Kiv::B3::Base::Buff;
using Kiv::B3::Base::ObjectManager;
using Kiv::B3::Base::Soldier;
using Kiv::B3::Base::Worker;
using KivTest::LuaErrorOf;
using KivTest::RunLua;

// The asset bodies start red and the swaps use blue, so one colour component tells them apart:
// index 0 is 1 for red, index 2 is 1 for blue. Green, index 1, is 0 in both and is left for the
// colouring calls.
constexpr const char* kRed = "Assets/Mat/u_red.mat";
constexpr const char* kBlue = "Assets/Mat/u_blue.mat";
constexpr const char* kWorkerModel = "Assets/Models/Builder.prefab";
constexpr const char* kHerdUnit = "Assets/Models/HerdUnit.prefab";
constexpr const char* kGrave = "Assets/Models/Grave.prefab";
constexpr const char* kBuffHp = "Assets/Models/BuffHp.prefab";
constexpr const char* kBuffHead = "Assets/Models/BuffHead.prefab";
constexpr const char* kNameBar = "Assets/UI/buff/BuffName.prefab";

// Gives the JSON of one component whose sharedMaterials list holds a single asset reference. The
// path is pasted in as it is, so it must not contain characters that JSON would need escaped.
std::string Mat(const char* type, const char* path) {
    return std::string(R"({"type": ")") + type +
           R"(", "fields": {"sharedMaterials": [{"asset": ")" + path +
           R"(", "type": "Engine.Material"}]}})";
}

// Packs small prefabs, adds the unit bindings to the Lua state and switches the crowd manager to
// instancing. Each override runs the base fixture's step first, except TearDown, which cleans up
// the crowd manager before the base takes the rest down.
struct UnitsTest : KivTest::CharacterUIFixture {
    void AddAssets(KivPack::BuildSet& set) override {
        CharacterUIFixture::AddAssets(set);
        const std::string bundle = "assets/units_assetbundle";
        set.AddAsset(kRed, "Engine.Material", R"({"colors": {"_Color": [1, 0, 0, 1]}})", bundle);
        set.AddAsset(kBlue, "Engine.Material", R"({"colors": {"_Color": [0, 0, 1, 1]}})", bundle);
        set.AddAsset(kWorkerModel, "Engine.GameObject",
                     R"({"name": "Builder", "children": [
            {"name": "body", "components": [)" +
                         Mat("Engine.SkinnedMeshRenderer", kRed) + R"(]},
            {"name": "gua_hp", "transform": {"position": [0, 2, 0]}}]})",
                     bundle);
        // The crowd player sits on the root and the renderer on a child. The prefab has no levels
        // of detail, so the soldier tests fill in lodInfo themselves.
        set.AddAsset(kHerdUnit, "Engine.GameObject",
                     R"({"name": "HerdUnit", "components": [{"type": "Kiv.HerdAnimation"}],
            "children": [
              {"name": "body", "components": [
                {"type": "Engine.CapsuleCollider", "fields": {"radius": 0.5, "height": 2}},)" +
                         Mat("Engine.SkinnedMeshRenderer", kRed) + R"(]}]})",
                     bundle);
        set.AddAsset(
            kGrave, "Engine.GameObject",
            R"({"name": "Grave", "components": [)" + Mat("Engine.MeshRenderer", kRed) + "]}",
            bundle);
        // Carries both attachment points, with "gua_hp" one level deeper under "ring". The buff
        // test uses it to see which point is preferred and that the search goes below direct
        // children; the next prefab has only "gua_head" and covers the fallback.
        set.AddAsset(kBuffHp, "Engine.GameObject", R"({"name": "BuffHp", "children": [
            {"name": "gua_head", "transform": {"position": [0, 1, 0]}},
            {"name": "ring", "children": [
              {"name": "gua_hp", "transform": {"position": [0, 3, 0]}}]}]})",
                     bundle);
        set.AddAsset(kBuffHead, "Engine.GameObject", R"({"name": "BuffHead", "children": [
            {"name": "gua_head", "transform": {"position": [0, 1, 0]}}]})",
                     bundle);
        set.AddAsset(kNameBar, "Engine.GameObject", R"({"name": "BuffName", "children": [
            {"name": "TxtC_Name", "components": [{"type": "Engine.Text"}]}]})",
                     "ui/buff");
    }
    void BindLua(Engine::LuaState& state) override {
        CharacterUIFixture::BindLua(state);
        KivLuaBindings_world_units(state);
    }
    void SetUp() override {
        CharacterUIFixture::SetUp();
        // The manager is a singleton, so caches from an earlier test would upset the exact counts
        // checked below.
        HerdAnimationMgr::Instance()->Clear();
        HerdAnimationMgr::Instance()->useInstancing = true;
    }
    void TearDown() override {
        HerdAnimationMgr::Instance()->useInstancing = false;
        HerdAnimationMgr::Instance()->Clear();
        CharacterUIFixture::TearDown();
    }

    // Made the way Lua makes one; the object is left in the Lua global `unit`.
    template <class T>
    std::shared_ptr<T> MakeUnit(int id, const char* kind, const char* model) {
        // The id goes to CreateObject as a string and to Init as a number, and the asset path is
        // set before Init, after which the tests expect the model to be there. Each call replaces
        // the global `unit`, so later scripts act on the unit made last.
        RunLua(lua(), "local u = Kiv.B3.Base.ObjectManager.Instance:CreateObject('" +
                          std::to_string(id) + "', '" + kind + "') u:InitAssetPath('" + model +
                          "') u:Init(" + std::to_string(id) + ") unit = u");
        // Gives null when no object has this id or when it is of another type, which is why
        // callers assert the result before using it.
        return std::dynamic_pointer_cast<T>(ObjectManager::Instance().GetObject(id));
    }
};

// The crowd player keeps one vertex cache per body renderer and material set: a body swap must
// move the soldier's reference to the new set, and back on restore, never leaving one behind.
TEST_F(UnitsTest, SoldierCrowdPlayerCachesFollowTheBodyMaterials) {
    auto s = MakeUnit<Soldier>(21, "Soldier", kHerdUnit);
    ASSERT_TRUE(s);
    HerdAnimation* herd = s->instancing();
    ASSERT_TRUE(herd);
    auto body = s->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    body->sharedMesh = std::make_shared<Engine::Mesh>();
    // The level has to be in place before Prepare, which registers the cache reference counted
    // below.
    herd->lodInfo.push_back({{body}, {}, {}});
    herd->Prepare({{"stand", 0, 31, 30, true, {}}});
    auto mgr = HerdAnimationMgr::Instance();
    // The key is worked out again on each call from the materials the body has at that moment, so
    // this follows the body through a swap. A missing cache counts as 0 references.
    auto refsOf = [&] {
        const auto* c = mgr->FindVertexCache(HerdAnimationMgr::VertexCacheKey(*body, ""));
        return c ? c->refCount : 0;
    };
    // Saved before the swap, since the body itself will afterwards answer with another key.
    const int32_t ownKey = HerdAnimationMgr::VertexCacheKey(*body, "");
    ASSERT_EQ(refsOf(), 1);

    RunLua(lua(), std::string("unit:ChangeMaterialsUseOldMainTexture('") + kBlue + "')");
    EXPECT_NE(HerdAnimationMgr::VertexCacheKey(*body, ""), ownKey);
    EXPECT_EQ(refsOf(), 1);
    // The old cache must be gone entirely, not kept with a count of 0; the total of 1 confirms
    // that just the new one remains.
    EXPECT_EQ(mgr->FindVertexCache(ownKey), nullptr);
    EXPECT_EQ(mgr->VertexCacheCount(), 1u);

    // Back on the saved materials (the body's own copies).
    RunLua(lua(), "unit:RecoverAllBodyMaterial()");
    EXPECT_EQ(body->sharedMaterial()->GetColor("_Color")[0], 1);
    EXPECT_EQ(refsOf(), 1);
    EXPECT_EQ(mgr->VertexCacheCount(), 1u);

    // Recoloured on the tomb, the model's cache keeps exactly its one reference.
    RunLua(lua(), std::string("unit:Dead() unit:ShowTomb(0, '") + kGrave +
                      "') unit:ChangeMaterialsUseOldMainTexture('" + kBlue + "')");
    auto tomb = s->tomb()->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(tomb->sharedMaterial()->GetColor("_Color")[2], 1);
    RunLua(lua(), "unit:RecoverAllBodyMaterial()");
    EXPECT_EQ(refsOf(), 1);
    EXPECT_EQ(mgr->VertexCacheCount(), 1u);
}

// Two soldiers of one model share the cache of the asset materials; whatever happens to one of
// them, each reference it holds is released exactly once and registered again exactly once, on
// its first level (the only one a rebuild registers), so neither the other soldier's cache nor
// a further level's is lost.
TEST_F(UnitsTest, SoldiersOfOneModelKeepTheirCrowdCacheReferences) {
    const std::string blue = kBlue, grave = kGrave;
    // Each script runs on `unit`, the second soldier, while the first stays untouched and shows
    // whether its share of the cache survives. The flag marks the script that is expected to raise
    // a Lua error; the counts must hold after that one too.
    const struct {
        const char* what;
        std::string lua;
        bool fails;
    } cases[] = {
        {"swap and restore",
         "unit:ChangeMaterialsUseOldMainTexture('" + blue + "') unit:RecoverAllBodyMaterial()",
         false},
        {"recoloured as a tomb",
         "unit:Dead() unit:ShowTomb(0, '" + grave + "') unit:ChangeMaterialsUseOldMainTexture('" +
             blue + "')",
         false},
        {"recoloured as a tomb, revived, recoloured",
         "unit:Dead() unit:ShowTomb(0, '" + grave + "') unit:ChangeMaterialsUseOldMainTexture('" +
             blue + "') unit:Rebirth() unit:ChangeMaterialsUseOldMainTexture('" + blue + "')",
         false},
        {"a material that does not load", "unit:ChangeMaterialsUseOldMainTexture('none.mat')",
         true},
        {"coloured", "unit:SetModelMaterialColor('_Color', 0, 1, 0, 1)", false},
        {"coloured after a swap",
         "unit:ChangeMaterialsUseOldMainTexture('" + blue +
             "') unit:SetModelMaterialColor('_Color', 0, 1, 0, 1)",
         false},
    };
    auto mgr = HerdAnimationMgr::Instance();
    auto refsOf = [&](int32_t key) {
        const auto* c = mgr->FindVertexCache(key);
        return c ? c->refCount : 0;
    };
    // Ids keep rising through the cases, 101 and 102 for the first and 111 and 112 for the last,
    // because the earlier soldiers are not destroyed in between.
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case registered, so the counts below belong to this pair alone.
        mgr->Clear();
        std::vector<Engine::SkinnedMeshRenderer*> bodies;
        std::vector<HerdAnimation*> herds;
        for (int i = 0; i < 2; ++i) {
            auto s = MakeUnit<Soldier>(++id, "Soldier", kHerdUnit);
            ASSERT_TRUE(s && s->instancing());
            auto body = s->GetModel()->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
            body->sharedMesh = std::make_shared<Engine::Mesh>();
            // Replaces the list instead of adding to it, leaving exactly one level before the
            // second soldier gets its extra one.
            s->instancing()->lodInfo = {{{body}, {}, {}}};
            bodies.push_back(body.get());
            herds.push_back(s->instancing());
        }
        // The second soldier (`unit`) has a further level of detail.
        auto far = GameObject::Create("far");
        auto farBody = far->AddComponent<Engine::SkinnedMeshRenderer>();
        farBody->sharedMesh = std::make_shared<Engine::Mesh>();
        // A material of its own gives the far level a separate cache, so losing its reference
        // cannot be hidden by the shared one.
        farBody->sharedMaterials = {std::make_shared<Engine::Material>()};
        herds[1]->lodInfo.push_back({{farBody}, {}, {}});
        // Registers the references, so it has to wait until both lists of levels are complete. Two
        // soldiers on the shared key make 2.
        for (auto* herd : herds) herd->Prepare({{"stand", 0, 31, 30, true, {}}});
        const int32_t shared = HerdAnimationMgr::VertexCacheKey(*bodies[0], "");
        // Each body was given its own mesh object, yet the keys agree: both renderers still point
        // at the same asset material.
        ASSERT_EQ(HerdAnimationMgr::VertexCacheKey(*bodies[1], ""), shared);
        ASSERT_EQ(refsOf(shared), 2);

        EXPECT_EQ(LuaErrorOf(lua(), c.lua).empty(), !c.fails);
        // Read after the script, because the script may have changed the body's materials. With a
        // new key the shared cache keeps 1 reference, the new one has 1 and the far level's has 1:
        // three caches. With an unchanged key the shared cache is back at 2 beside the far
        // level's: two caches.
        const int32_t own = HerdAnimationMgr::VertexCacheKey(*bodies[1], "");
        EXPECT_EQ(refsOf(own), own == shared ? 2 : 1);
        EXPECT_EQ(refsOf(shared), own == shared ? 2 : 1);
        EXPECT_EQ(refsOf(HerdAnimationMgr::VertexCacheKey(*farBody, "")), 1);
        EXPECT_EQ(mgr->VertexCacheCount(), own == shared ? 2u : 3u);
    }
}

// Checks the state straight after Init. The agent starts disabled, so a worker cannot walk until a
// script enables it.
TEST_F(UnitsTest, WorkerModelAgentAndMaterials) {
    auto w = MakeUnit<Worker>(31, "Worker", kWorkerModel);
    ASSERT_TRUE(w);
    GameObject* model = w->model();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->transform()->parent(), w->transform());
    EXPECT_EQ(model->transform()->localPosition(), Engine::Vector3(0, 0, 0));
    EXPECT_TRUE(w->GetAnimationPlayer());
    // A worker answers no model and has no joint root.
    EXPECT_EQ(w->GetModel(), nullptr);
    EXPECT_TRUE(lua().Eval<bool>("return unit.HpTransform == nil"));
    EXPECT_FALSE(w->IsSoldier());

    Engine::NavMeshAgent* agent = w->navMeshAgent();
    ASSERT_TRUE(agent);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FLOAT_EQ(agent->height, 2);
    EXPECT_FLOAT_EQ(agent->radius, 0.4f);
    EXPECT_FLOAT_EQ(agent->acceleration, 500);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 3600);
    EXPECT_EQ(agent->avoidancePriority, 99);
    EXPECT_EQ(agent->obstacleAvoidanceType, Engine::ObstacleAvoidanceType::NoObstacleAvoidance);
    // Speed and area mask stay the agent's own.
    EXPECT_FLOAT_EQ(agent->speed, 3.5f);
    EXPECT_EQ(agent->areaMask, -1);
    // The run animation's speed is the agent's speed divided by 3, here 3.5 / 3, about 1.167.
    EXPECT_NEAR(w->GetRunAnimationSpeed(), 3.5f / 3, 1e-6f);

    // The material map holds the renderer's own copies: colouring them leaves the asset alone.
    lua().SetGlobal("modelName", model->name());
    RunLua(lua(), R"(
        local n = 0
        for name, list in pairs(unit:GetMaterials()) do
            assert(name == modelName and #list == 1)
            n = n + 1
        end
        assert(n == 1)
        unit:SetModelMaterialColor('_Color', 0, 1, 0, 1))");
    auto body = model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    EXPECT_EQ(body->sharedMaterial()->GetColor("_Color")[1], 1);
    // Fetches the shared asset for comparison: its green must still be 0 while the body's copy has
    // 1.
    auto asset = w->GetMaterial(kRed);
    EXPECT_EQ(asset->GetColor("_Color")[1], 0);

    // No Step runs before the check, so the turn has to take effect within the call.
    RunLua(lua(), "unit:Rotateto(Quaternion.Euler(0, 90, 0))");
    EXPECT_NEAR(w->transform()->eulerAngles().y, 90, 1e-3f);
}

// Goto needs an agent that is enabled and standing on walkable ground. Otherwise it neither starts
// the run animation nor moves the worker, and it raises no error.
TEST_F(UnitsTest, WorkerWalksOnlyWhenItsAgentStandsOnTheMesh) {
    auto w = MakeUnit<Worker>(32, "Worker", kWorkerModel);
    Engine::NavMeshAgent* agent = w->navMeshAgent();
    // Disabled, the agent is on no mesh: the call changes nothing.
    RunLua(lua(), "unit:Goto(Vector3(6, 0, 0), 0.5)");
    EXPECT_FALSE(agent->enabled());
    EXPECT_NE(w->lastAnimationId(), Kiv::AnimationID::run);

    // No area has been added in this test so far, and the enabled agent still counts as being on
    // the mesh.
    RunLua(lua(), "unit:SetEnableNavMeshAgent(true) unit:Goto(Vector3(6, 0, 0), 0.5)");
    EXPECT_TRUE(agent->enabled());
    EXPECT_EQ(w->lastAnimationId(), Kiv::AnimationID::run);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
    Step(4);
    EXPECT_GT(w->transform()->position().x, 0.5f);

    // Off the walkable ground a Goto is ignored too.
    auto off = MakeUnit<Worker>(33, "Worker", kWorkerModel);
    // Added after the first worker's walk, as it limits the walkable ground to a 2 x 2 square
    // around the origin. The second worker is then placed at (20, 0, 20), outside it, before its
    // agent is enabled.
    Engine::NavMesh::AddArea(Engine::Rect(-1, -1, 2, 2));
    off->transform()->set_position({20, 0, 20});
    RunLua(lua(), "unit:SetEnableNavMeshAgent(true) unit:Goto(Vector3(21, 0, 20), 0)");
    EXPECT_NE(off->lastAnimationId(), Kiv::AnimationID::run);
    Step(2);
    EXPECT_FLOAT_EQ(off->transform()->position().x, 20);
}

TEST_F(UnitsTest, WorkerDestroyReleasesModelAndAttachment) {
    auto w = MakeUnit<Worker>(34, "Worker", kWorkerModel);
    // A strong handle taken before Destroy, so the object can still be asked whether it was
    // destroyed once the worker has let go of it.
    auto model = std::static_pointer_cast<GameObject>(w->model()->shared_from_this());
    auto flag = GameObject::Create("flag");
    lua().SetGlobal("flag", flag);
    RunLua(lua(), "unit:AddAttachObject(flag) unit:Destroy()");
    Step(4);
    EXPECT_TRUE(flag->IsDestroyed());
    // Not a pooled model: it is gone, not parked.
    EXPECT_TRUE(model->IsDestroyed());
    EXPECT_EQ(w->model(), nullptr);
    EXPECT_EQ(ObjectManager::Instance().GetObject(34), nullptr);
}

// The name bar is built along with a model change: the path, canvas and cameras from InitUI and
// the name from SetHeadName are given first and used by the ChangeModel that follows.
TEST_F(UnitsTest, BuffNameBarComesWithAChangedModel) {
    auto b = MakeUnit<Buff>(41, "Buff", kBuffHead);
    ASSERT_TRUE(b);
    GameObject* first = b->model();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), b->transform());
    EXPECT_EQ(b->topUIGO(), nullptr);
    // The speed stays at 1 after a request for 3, and playing an animation on this buff passes
    // without an error.
    EXPECT_FLOAT_EQ(lua().Eval<float>("unit:SetAnimationSpeed(3) unit:PlayAnimation(1, true, 0) "
                                      "return unit:GetAnimationSpeed()"),
                    1);
    // Without a bar there is nothing to show or hide.
    RunLua(lua(), "unit:ShowHpBar(true)");

    // The name is set while no bar exists yet, so the buff has to remember it until the bar
    // appears.
    RunLua(lua(), std::string("unit:InitUI('") + kNameBar +
                      "', canvas, gameCamera, uiCamera) unit:SetHeadName('护盾') "
                      "unit:ChangeModel('" +
                      kBuffHp + "')");
    // The replaced model must have left the buff; whether it is destroyed is not checked.
    EXPECT_NE(first->transform()->parent(), b->transform());
    GameObject* holder = b->topUIGO();
    ASSERT_TRUE(holder);
    // The holder's name ends in the buff's id, 41 here.
    EXPECT_EQ(holder->name(), "TopUI_41");
    EXPECT_EQ(holder->transform()->parent(), canvas()->transform());
    EXPECT_TRUE(holder->activeSelf());
    auto follow = holder->GetComponent<Kiv::UIFollowTarget>();
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->_isUpdateScale);
    EXPECT_FLOAT_EQ(follow->_h_percent, 0.042f);
    EXPECT_FLOAT_EQ(follow->_dist, 32);
    EXPECT_EQ(follow->gameCamera(), gameCamera());
    ASSERT_TRUE(follow->targetTran());
    // This model also has a "gua_head", so "gua_hp" takes precedence when both are present.
    EXPECT_EQ(follow->targetTran()->gameObject()->name(), "gua_hp");
    GameObject* bar = b->headBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->transform()->parent(), holder->transform());
    EXPECT_EQ(
        bar->transform()->Find("TxtC_Name")->gameObject()->GetComponent<Engine::Text>()->text(),
        "护盾");
    RunLua(lua(), "unit:ShowHpBar(false)");
    EXPECT_FALSE(bar->activeSelf());

    // A model without "gua_hp": the bar follows "gua_head"; the earlier bar is gone.
    auto oldHolder = std::static_pointer_cast<GameObject>(holder->shared_from_this());
    RunLua(lua(), std::string("unit:ChangeModel('") + kBuffHead + "')");
    EXPECT_NE(b->topUIGO(), holder);
    // The old holder's destruction is checked only after a step, not right after the change.
    Step();
    EXPECT_TRUE(oldHolder->IsDestroyed());
    ASSERT_TRUE(b->topUIGO());
    auto follow2 = b->topUIGO()->GetComponent<Kiv::UIFollowTarget>();
    ASSERT_TRUE(follow2->targetTran());
    EXPECT_EQ(follow2->targetTran()->gameObject()->name(), "gua_head");
    // Both models have a "gua_head", so its name alone does not tell which one is followed; the
    // parent shows that it is the new model's.
    EXPECT_EQ(follow2->targetTran()->parent()->gameObject(), b->model());
}

TEST_F(UnitsTest, BuffDestroyGivesEverythingBack) {
    auto b = MakeUnit<Buff>(42, "Buff", kBuffHp);
    auto flag = GameObject::Create("flag");
    lua().SetGlobal("flag", flag);
    RunLua(lua(), std::string("unit:InitUI('") + kNameBar +
                      "', canvas, gameCamera, uiCamera) unit:ChangeModel('" + kBuffHp +
                      "') unit:AddAttachObject(flag)");
    // Strong handles for the holder, bar and model, taken while the buff still answers them; after
    // Destroy its model is null.
    auto holder = std::static_pointer_cast<GameObject>(b->topUIGO()->shared_from_this());
    auto bar = std::static_pointer_cast<GameObject>(b->headBar()->shared_from_this());
    auto model = std::static_pointer_cast<GameObject>(b->model()->shared_from_this());
    RunLua(lua(), "unit:Destroy()");
    Step(4);
    EXPECT_TRUE(flag->IsDestroyed());
    EXPECT_TRUE(holder->IsDestroyed());
    // The holder is destroyed, but for the bar and the model the test asks only that they have
    // left their parents, unlike the worker's model, which must be destroyed.
    EXPECT_NE(bar->transform()->parent(), holder->transform());
    EXPECT_NE(model->transform()->parent(), b->transform());
    EXPECT_EQ(b->model(), nullptr);
    EXPECT_EQ(ObjectManager::Instance().GetObject(42), nullptr);
    // A second Destroy of the closed buff is a logged no-op.
    EXPECT_EQ(LuaErrorOf(lua(), "unit:Destroy()"), "");
}

}  // namespace
