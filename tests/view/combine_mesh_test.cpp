// Heroes merged from templates spawned through the resource manager: the form with up to four
// parts (skinned, plain, empty), the lighting rig carried over to the combined renderer, and the
// body swap that rebuilds "mesh" before merging again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "view/CharacterLighting.h"
#include "view/CombineMesh.h"
#include "view/ViewAssets.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::CombineMesh;
using KivTest::ViewAssets;

std::shared_ptr<Mesh> Tri(int subMeshes, int bindposes) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m->subMeshes.assign(static_cast<size_t>(subMeshes), {0, 1, 2});
    m->bindposes.resize(static_cast<size_t>(bindposes));
    return m;
}

struct CombineMeshTest : KivTest::ViewAssetsTest {
    void SetUp() override {
        KivTest::ViewAssetsTest::SetUp();
        CombineMesh::ResetRecircleCount();
        // The skinned parts are bound to two bones the base skeleton has.
        Fill(ViewAssets::kArmour, [](GameObject& part) {
            auto r = part.GetComponentInChildren<SkinnedMeshRenderer>();
            r->sharedMesh = Tri(1, 2);
            auto hips = GameObject::Create("hips"), spine = GameObject::Create("spine");
            spine->transform()->SetParent(part.transform());
            hips->transform()->SetParent(part.transform());
            r->bones = {WeakRef<Transform>(hips->transform()),
                        WeakRef<Transform>(spine->transform())};
        });
        Fill(ViewAssets::kBody2, [](GameObject& part) {
            part.GetComponent<SkinnedMeshRenderer>()->sharedMesh = Tri(2, 0);
        });
        Fill(ViewAssets::kHat, [](GameObject& part) {
            part.GetComponentInChildren<MeshFilter>()->sharedMesh = Tri(1, 0);
        });
    }
    // Spawns a part from the pool, lets f fill it and hands it back to the pool.
    void Fill(const std::string& path, const std::function<void(GameObject&)>& f) {
        auto part = manager->SpawnGameObject(path, Vector3::zero(), Quaternion::identity(), true);
        ASSERT_TRUE(part);
        f(*part);
        manager->DeSpawnGameObject(part, 0);
    }
    static std::vector<std::string> Names(const std::vector<std::shared_ptr<Material>>& list) {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m ? m->name() : "-");
        return out;
    }
    static int Children(GameObject& go, const std::string& name) {
        int n = 0;
        for (Transform* c : go.transform()->children()) n += c->gameObject()->name() == name;
        return n;
    }
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CombineMeshTest, FourPartFormMergesSkinnedAndPlainPartsInOrder) {
    auto hero = CombineMesh::Create({1, 0, 2}, Quaternion::identity(), ViewAssets::kBase,
                                    ViewAssets::kArmour, "", ViewAssets::kEmpty, ViewAssets::kHat);
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_EQ(hero->transform()->position(), Vector3(1, 0, 2));
    Transform* rm = hero->transform()->Find("render_mesh");
    ASSERT_TRUE(rm);
    EXPECT_FALSE(hero->transform()->Find("mesh")->gameObject()->activeSelf());
    auto r = rm->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(r && r->sharedMesh);
    // Body materials first, then the armour's, then the plain hat's; the empty part adds nothing.
    auto names = Names(r->sharedMaterials);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(Has(names[0], "skin"));
    EXPECT_TRUE(Has(names[1], "cloth"));
    EXPECT_TRUE(Has(names[2], "hat"));
    EXPECT_EQ(r->sharedMesh->subMeshCount(), 2);  // armour, hat (the body has no mesh here)
    EXPECT_EQ(r->sharedMesh->vertices.size(), 6u);
    EXPECT_EQ(r->sharedMesh->subMeshes[1], (std::vector<int>{3, 4, 5}));
    // The armour's bones are the base's transforms of the same names.
    ASSERT_EQ(r->bones.size(), 2u);
    EXPECT_EQ(r->bones[0].get(), hero->transform()->Find("hips"));
    EXPECT_EQ(r->bones[1].get(), hero->transform()->Find("hips/spine"));
    // The rig of "mesh" is carried over with its ambient colour.
    auto rig = rm->gameObject()->GetComponent<Kiv::CharacterLighting>();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->ambientColor, Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(CombineMesh::meshRecircleCount, 1);
}

TEST_F(CombineMeshTest, BodySwapRebuildsMeshAndMergesAgain) {
    auto hero = CombineMesh::Create(ViewAssets::kBase, ViewAssets::kArmour, "", Vector3::zero(),
                                    Quaternion::identity());
    ASSERT_TRUE(hero);
    CombineMesh::ChangeMesh(hero.get(), ViewAssets::kBody2, ViewAssets::kHat, "", "", "");
    runtime.Step(0.1);  // the old "mesh" and "render_mesh" go at the end of the frame
    EXPECT_EQ(Children(*hero, "mesh"), 1);
    EXPECT_EQ(Children(*hero, "render_mesh"), 1);
    auto body = hero->transform()->Find("mesh");
    EXPECT_FALSE(body->gameObject()->activeSelf());
    auto br = body->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(br && br->sharedMesh);
    EXPECT_EQ(br->sharedMesh->subMeshCount(), 1);  // one material: the two merged into one
    // Each sub-mesh brings its own copy of the vertices: the merged one indexes both copies.
    EXPECT_EQ(br->sharedMesh->subMeshes[0], (std::vector<int>{0, 1, 2, 3, 4, 5}));
    auto r =
        hero->transform()->Find("render_mesh")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    auto names = Names(r->sharedMaterials);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(Has(names[0], "skin2"));
    EXPECT_TRUE(Has(names[1], "hat"));
    EXPECT_EQ(r->sharedMesh->vertices.size(), 6u + 3u);
    EXPECT_EQ(r->sharedMesh->subMeshes,
              (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5}, {6, 7, 8}}));
    EXPECT_EQ(CombineMesh::meshRecircleCount, 2);  // the body rebuild is not a merge

    // Material slots of the result, by path too.
    auto old = CombineMesh::ChangeIndexMaterial(hero.get(), 1, std::string(ViewAssets::kGold));
    EXPECT_TRUE(Has(old->name(), "hat"));
    EXPECT_TRUE(Has(CombineMesh::GetBodyMaterial(hero.get(), 1)->name(), "gold"));
}

TEST_F(CombineMeshTest, FromLuaBothCreateFormsAndTheBodySwap) {
    LuaState lua;
    KivLuaBindings_engine_assets(lua);
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_render(lua);
    KivLuaBindings_view(lua);
    lua.DoString(std::string("base, armour, hat, body2 = '") + ViewAssets::kBase + "', '" +
                 ViewAssets::kArmour + "', '" + ViewAssets::kHat + "', '" + ViewAssets::kBody2 +
                 "'");
    lua.DoString(R"lua(
        local a = CombineMesh.Create(base, armour, "", Vector3.New(0, 0, 0), Quaternion.identity)
        assert(#CombineMesh.GetBodyMaterials(a) == 2)
        local b = CombineMesh.Create(Vector3.New(5, 0, 0), Quaternion.identity, base, armour, hat, "", "")
        assert(#CombineMesh.GetBodyMaterials(b) == 3 and b.transform.position.x == 5)
        CombineMesh.ChangeMesh(b, body2, "", "", "", "")
        assert(#CombineMesh.GetBodyMaterials(b) == 1)
        CombineMesh.Destroy(a)
    )lua");
}

}  // namespace
