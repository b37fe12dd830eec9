// The selection blink on a model's renderers and the merge of a hero's body into one skinned
// renderer with its material slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/LuaLogCapture.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "view/CombineMesh.h"
#include "view/SelectObject.h"

// Exercises the selection blink and the body merge on real scene objects, both through C++ and
// from a Lua script. The fixture starts a runtime and captures log output for each test. A small
// builder makes heroes whose bones, bind poses, sub-meshes and materials line up, and tests then
// break one of those matches to see how the merge reacts. Merged results are read back from the
// child named "render_mesh". The merge counter is static, so it is reset before each test, and the
// log sink is registered and removed around each one.
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::CombineMesh;
using Kiv::SelectObject;

// Each call makes a separate object, so two materials called "skin" are equal by name only. The
// merge tests rely on this to show that sub-meshes are joined by material name and not by pointer.
std::shared_ptr<Material> Mat(const std::string& name) {
    auto m = std::make_shared<Material>();
    m->set_name(name);
    return m;
}

struct RenderHelpersTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    // Held as a member because TearDown must hand back the same object that SetUp registered.
    std::shared_ptr<Kiv::EngineDebugger> sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);
    void SetUp() override {
        Kiv::Debugger::AddDebugger(sink);
        // The count is static and survives from test to test; without the reset, the expected 8
        // and 0 would depend on which tests ran before.
        CombineMesh::ResetRecircleCount();
    }
    // The registration is static too. A sink left behind would outlive its test and could repeat
    // messages, upsetting the exact counts checked through the log.
    void TearDown() override { Kiv::Debugger::RemoveDebugger(sink); }

    // Reads the renderer's own material list, whose first entry must exist, since front() on an
    // empty list is undefined.
    static std::array<float, 4> ColorOf(Renderer& r) {
        return r.materials().front()->colors["_Color"];
    }
};

TEST_F(RenderHelpersTest, SelectionBlinksAndRestores) {
    auto model = GameObject::Create("model");
    auto body = GameObject::Create("body");
    body->transform()->SetParent(model->transform());
    auto shared = Mat("wall");
    auto r = body->AddComponent<Renderer>();
    r->sharedMaterials = {shared};
    auto quad = GameObject::Create("quad");
    // The tag sits on the parent and the renderer one level below, so the test shows that the
    // whole branch is skipped, not just the tagged object.
    quad->set_tag("BottomQuad");
    quad->transform()->SetParent(model->transform());
    auto under = GameObject::Create("under");
    under->transform()->SetParent(quad->transform());
    auto rq = under->AddComponent<Renderer>();
    rq->sharedMaterials = {Mat("quad")};

    // Starts away from 1 so that the scale check after the component is destroyed proves a real
    // reset.
    model->transform()->set_localScale({1.2f, 1.2f, 1.2f});
    auto sel = model->AddComponent<SelectObject>();
    engine.Step(0.1);  // starts, then the first step into the dark half
    // 0.1 s at speed 0.5 uses 0.05 of the 0.8 half: k = 1/16.
    auto c = ColorOf(*r);
    EXPECT_NEAR(c[0], 1 - 0.5f / 16, 1e-5f);
    EXPECT_NEAR(c[3], 1 - 1.0f / 16, 1e-5f);  // alpha swings too
    EXPECT_TRUE(shared->colors.empty());      // the renderer's own copy changed, not the asset
    EXPECT_TRUE(rq->sharedMaterials.front()->colors.empty());  // below "BottomQuad": untouched

    // The dark half lasts 1.6 s at the default speed; then a frame without colour, then light.
    for (int i = 0; i < 15; ++i) engine.Step(0.1);
    // Sixteen steps of 0.05 have now used exactly 0.8, so the colour is at its darkest while the
    // flag still says dark; it flips only on the next step.
    EXPECT_TRUE(sel->mIsDark);
    EXPECT_NEAR(sel->color().r, 0.5f, 1e-4f);
    engine.Step(0.1);  // the switch frame
    EXPECT_FALSE(sel->mIsDark);
    engine.Step(0.1);
    // The first light step again covers 1/16 of the half, this time upwards from 0.5: 0.5 +
    // 0.03125 = 0.53125.
    EXPECT_NEAR(ColorOf(*r)[0], 0.5f + 0.5f / 16, 1e-4f);

    // Destroys at once instead of at the end of a frame, so the restored colour and scale can be
    // checked without another step.
    DestroyImmediate(sel.get());
    EXPECT_EQ(ColorOf(*r), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(model->transform()->localScale(), Vector3(1, 1, 1));
}

// A base model: skeleton root "hips" > "spine" (and a second "spine" deeper), body "mesh".
struct Hero {
    std::shared_ptr<GameObject> root;
    std::shared_ptr<SkinnedMeshRenderer> body;
};
// Builds one sub-mesh per material name, so slot i draws sub-mesh i. All sub-meshes share the same
// four vertices and use one triangle. Two bones match two bind poses, which keeps the mismatch
// report quiet unless a test changes one side.
Hero MakeHero(const std::vector<std::string>& materials) {
    Hero h;
    h.root = GameObject::Create("hero");
    auto hips = GameObject::Create("hips");
    hips->transform()->SetParent(h.root->transform());
    auto spine = GameObject::Create("spine");
    spine->transform()->SetParent(hips->transform());
    auto spine2 = GameObject::Create("spine");
    spine2->transform()->SetParent(spine->transform());
    auto mesh = GameObject::Create("mesh");
    mesh->transform()->SetParent(h.root->transform());
    h.body = mesh->AddComponent<SkinnedMeshRenderer>();
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m->subMeshes.assign(materials.size(), {0, 1, 2});
    m->bindposes.resize(2);
    h.body->sharedMesh = m;
    for (const auto& name : materials) h.body->sharedMaterials.push_back(Mat(name));
    // The second bone is deliberately the deeper "spine", so a lookup by name that returns the
    // upper one can be told apart from simply copying the reference.
    h.body->bones = {WeakRef<Transform>(hips->transform()),
                     WeakRef<Transform>(spine2->transform())};
    return h;
}

TEST_F(RenderHelpersTest, MergeBuildsOneRendererOnTheBaseSkeleton) {
    Hero h = MakeHero({"skin", "skin"});
    CombineMesh::Merge(h.root.get(), {"", ""});
    Transform* rm = h.root->transform()->Find("render_mesh");
    ASSERT_TRUE(rm);
    // The source part is switched off, not removed, so it is not drawn alongside the merged body
    // and a later merge can still find it.
    EXPECT_FALSE(h.root->transform()->Find("mesh")->gameObject()->activeSelf());
    auto r = rm->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(r && r->sharedMesh);
    EXPECT_EQ(r->sharedMesh->name(), "hero_CombineMesh");
    // Same material names: one sub-mesh, one material.
    EXPECT_EQ(r->sharedMesh->subMeshCount(), 1);
    // Two sub-meshes of three indices each are joined into one list of six.
    EXPECT_EQ(r->sharedMesh->subMeshes[0].size(), 6u);
    ASSERT_EQ(r->sharedMaterials.size(), 1u);
    // Bones by name, the first "spine" in depth-first order.
    ASSERT_EQ(r->bones.size(), 2u);
    EXPECT_EQ(r->bones[1].get(), h.root->transform()->Find("hips/spine"));

    // Different materials: a sub-mesh and a slot each; merging again replaces render_mesh.
    Hero h2 = MakeHero({"skin", "cloth"});
    CombineMesh::Merge(h2.root.get(), {});
    CombineMesh::Merge(h2.root.get(), {});
    // Lets a frame pass before counting, so a replaced child whose removal waits for the end of
    // the frame is gone.
    engine.Step(0.02);
    int renderMeshes = 0;
    for (Transform* c : h2.root->transform()->children())
        renderMeshes += c->gameObject()->name() == "render_mesh";
    EXPECT_EQ(renderMeshes, 1);
    GameObject* go = h2.root.get();
    // Still two after the second merge: the earlier merged renderer was not taken in as another
    // part, which would have added slots.
    EXPECT_EQ(CombineMesh::GetBodyMaterials(go).size(), 2u);
    EXPECT_EQ(CombineMesh::GetBodyMaterial(go, 1)->name(), "cloth (Instance)");
    EXPECT_EQ(CombineMesh::GetBodyMaterial(go, 2), nullptr);  // index == count
    auto gold = Mat("gold");
    // The call returns the material it displaces, and the new one goes in as the same object,
    // without a copy.
    auto old = CombineMesh::ChangeIndexMaterial(go, 0, gold);
    EXPECT_EQ(old->name(), "skin (Instance)");
    EXPECT_EQ(CombineMesh::GetBodyMaterial(go, 0), gold);
    // An index out of range gives null and leaves the list at its size; it does not grow to reach
    // slot 5.
    EXPECT_EQ(CombineMesh::ChangeIndexMaterial(go, 5, Mat("x")), nullptr);
    EXPECT_EQ(CombineMesh::GetBodyMaterials(go).size(), 2u);

    // Fewer bones than bind poses is reported, the renderer still built.
    Hero h3 = MakeHero({"skin"});
    h3.body->sharedMesh->bindposes.resize(5);
    CombineMesh::Merge(h3.root.get(), {});
    // Exactly one report for the whole test, so the three merges before this one, with matching
    // counts, logged none.
    EXPECT_EQ(log.Count("合并的部件蒙皮骨骼状态不匹配，请检查是否勾选Optimize Game Objects"), 1);
}

TEST_F(RenderHelpersTest, BoneWithoutANamesakeKeepsTheLaterBonesOnTheirBindPoses) {
    Hero h = MakeHero({"skin"});
    auto tail = GameObject::Create("tail");  // not in the base skeleton
    Transform* spine = h.root->transform()->Find("hips/spine");
    // Puts the unknown bone first. If its slot were dropped, "spine" would move to index 0 and be
    // skinned with the wrong bind pose.
    h.body->bones = {WeakRef<Transform>(tail->transform()), WeakRef<Transform>(spine)};
    CombineMesh::Merge(h.root.get(), {});
    auto r =
        h.root->transform()->Find("render_mesh")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(r->bones.size(), r->sharedMesh->bindposes.size());
    EXPECT_EQ(r->bones[0].get(), h.root->transform());  // the slot is kept on the root
    EXPECT_EQ(r->bones[1].get(), spine);                // still on bind pose 1
    // Reported even though the bone and bind pose counts agree at two, because a bone could not be
    // found by name.
    EXPECT_EQ(log.Count("合并的部件蒙皮骨骼状态不匹配，请检查是否勾选Optimize Game Objects"), 1);
}

TEST_F(RenderHelpersTest, MissingChildrenAndTheNinthMerge) {
    auto bare = GameObject::Create("bare");
    CombineMesh::Merge(bare.get(), {});
    EXPECT_EQ(log.Count("CombineMesh.Create, 找不到模型对象"), 1);
    EXPECT_EQ(bare->transform()->childCount(), 0);
    // With no "render_mesh" child the lookup throws, unlike a bad index on an existing one, which
    // gives null.
    EXPECT_THROW(CombineMesh::GetBodyMaterial(bare.get(), 0), std::invalid_argument);

    // A render_mesh without a renderer gets an empty one.
    auto rm = GameObject::Create("render_mesh");
    rm->transform()->SetParent(bare->transform());
    CombineMesh::ChangeCombineMeshMaterialProperty(bare.get());
    EXPECT_TRUE(rm->GetComponent<SkinnedMeshRenderer>());
    EXPECT_EQ(CombineMesh::GetBodyMaterial(bare.get(), 0), nullptr);

    Hero h = MakeHero({"skin"});
    for (int i = 0; i < 8; ++i) CombineMesh::Merge(h.root.get(), {});
    // Eight merges give 8, so the failed merge on the bare object above was not counted. The ninth
    // brings the counter back to 0.
    EXPECT_EQ(CombineMesh::meshRecircleCount, 8);
    CombineMesh::Merge(h.root.get(), {});
    EXPECT_EQ(CombineMesh::meshRecircleCount, 0);
}

TEST_F(RenderHelpersTest, FromLua) {
    LuaState lua;
    KivLuaBindings_engine_assets(lua);
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_render(lua);
    KivLuaBindings_view(lua);
    Hero h = MakeHero({"skin", "cloth"});
    CombineMesh::Merge(h.root.get(), {});
    // The script's own asserts are the checks. Material indices stay zero-based in Lua, so 1 is
    // "cloth" and 2 is past the end. The vertex count is 8 because each of the two sub-meshes
    // brings its own copy of the four vertices. The final pcall shows the C++ exception arriving
    // as a Lua error that a script can catch.
    lua.DoString(R"lua(
        local hero = GameObject.Find("hero")
        assert(CombineMesh.GetBodyMaterial(hero, 1).name == "cloth (Instance)")
        assert(CombineMesh.GetBodyMaterial(hero, 2) == nil and #CombineMesh.GetBodyMaterials(hero) == 2)
        local r = hero.transform:Find("render_mesh").gameObject:GetComponent(SkinnedMeshRenderer)
        assert(r.sharedMesh.subMeshCount == 2 and r.sharedMesh.vertexCount == 8)
        local sel = hero:AddComponent(SelectObject)
        sel.colorSpeed = 2
        assert(sel.colorSpeed == 2)
        local ok = pcall(CombineMesh.GetBodyMaterial, GameObject("bare"), 0)
        assert(not ok)
    )lua");
}

}  // namespace
