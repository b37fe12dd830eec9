// Run-time navigation geometry: the mesh holders of enabled targets are listed and collected as
// mesh build sources with their world matrices; from C++ and from a script on LuaJIT.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/physics/NavMeshBuildSource.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "world/DynamicNavMeshTarget.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_physics_colliders(Engine::LuaState& lua);
void KivLuaBindings_world(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Engine::Mesh;
using Engine::MeshFilter;
using Engine::NavMeshBuildSource;
using Engine::Vector3;
using Kiv::B3::Base::DynamicNavMeshTarget;

struct NavMeshTargetTest : ::testing::Test {
    Engine::LuaState lua;
    std::unique_ptr<Engine::Runtime> engine = std::make_unique<Engine::Runtime>();

    void SetUp() override { DynamicNavMeshTarget::m_Meshes.clear(); }
    // Shutting the engine down disables every target, which leaves nothing listed.
    void TearDown() override {
        engine.reset();
        EXPECT_TRUE(DynamicNavMeshTarget::m_Meshes.empty());
    }

    static std::shared_ptr<Mesh> NewMesh(const std::string& name) {
        auto m = std::make_shared<Mesh>();
        m->set_name(name);
        m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        m->subMeshes = {{0, 1, 2}};
        return m;
    }
    // An object with a holder (with `mesh`, which may be null) and a target.
    static std::shared_ptr<GameObject> Target(const std::string& name, std::shared_ptr<Mesh> mesh,
                                              bool withHolder = true) {
        auto go = GameObject::Create(name);
        if (withHolder) go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        go->AddComponent<DynamicNavMeshTarget>();
        return go;
    }
    static std::vector<NavMeshBuildSource> Collected() {
        std::vector<NavMeshBuildSource> sources;
        DynamicNavMeshTarget::Collect(sources);
        return sources;
    }
    static std::vector<std::string> CollectedNames() {
        std::vector<std::string> names;
        for (const auto& s : Collected()) names.push_back(s.sourceObject->name());
        return names;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(NavMeshTargetTest, CollectAppendsOneMeshSourcePerTargetWithItsWorldMatrix) {
    auto root = GameObject::Create("root");
    root->transform()->set_position({10, 0, 0});
    root->transform()->set_eulerAngles({0, 90, 0});
    root->transform()->set_localScale({2, 2, 2});
    auto meshA = NewMesh("a"), meshB = NewMesh("b");
    auto a = Target("a", meshA);
    a->transform()->SetParent(root->transform(), false);
    a->transform()->set_localPosition({0, 0, 1});
    auto b = Target("b", meshB);
    b->transform()->set_position({0, 3, 0});

    std::vector<NavMeshBuildSource> sources(1);
    sources[0].area = 7;
    DynamicNavMeshTarget::Collect(sources);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].area, 7);  // what was there stays
    EXPECT_EQ(sources[1].sourceObject, meshA);
    EXPECT_EQ(sources[2].sourceObject, meshB);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(sources[i].shape, Engine::NavMeshBuildSourceShape::Mesh);
        EXPECT_EQ(sources[i].area, 0);
    }
    // a's local (1, 0, 0): scaled by 2 and 1 forward in the root, turned a quarter, moved by 10.
    ExpectNear(sources[1].transform.MultiplyPoint3x4({1, 0, 0}), {12, 0, -2});
    ExpectNear(sources[2].transform.MultiplyPoint3x4({1, 0, 0}), {1, 3, 0});

    // The matrix is taken when collected, not when the target was enabled.
    b->transform()->set_position({0, 0, 0});
    ExpectNear(Collected()[1].transform.MultiplyPoint3x4({0, 0, 0}), {0, 0, 0});
}

TEST_F(NavMeshTargetTest, EnablingListsAndEveryWayOfDisablingUnlists) {
    auto a = Target("a", NewMesh("a"));
    auto b = Target("b", NewMesh("b"));
    auto c = Target("c", NewMesh("c"));
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"a", "b", "c"}));

    auto targetA = a->GetComponent<DynamicNavMeshTarget>();
    targetA->set_enabled(false);
    targetA->set_enabled(false);  // a second disable takes nothing more out
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"b", "c"}));
    targetA->set_enabled(true);  // back at the end
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"b", "c", "a"}));

    b->SetActive(false);
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"c", "a"}));
    Engine::DestroyImmediate(c);
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(DynamicNavMeshTarget::m_Meshes.size(), 1u);
}

TEST_F(NavMeshTargetTest, HoldersWithoutMeshOrGoneAreSkippedAndEachTargetTakesOutItsOwnEntry) {
    auto bare = Target("bare", nullptr, false);  // no holder at all
    auto empty = Target("empty", nullptr);       // a holder without mesh
    auto lost = Target("lost", NewMesh("lost"));
    auto kept = Target("kept", NewMesh("kept"));
    EXPECT_EQ(DynamicNavMeshTarget::m_Meshes.size(), 4u);

    // The holder goes, then the object gets a new one: the listed entry is the old, gone one.
    Engine::DestroyImmediate(lost->GetComponent<MeshFilter>());
    lost->AddComponent<MeshFilter>()->sharedMesh = NewMesh("late");
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"kept"}));

    // Disabling takes out the entry that target listed, and no other.
    lost->GetComponent<DynamicNavMeshTarget>()->set_enabled(false);
    bare->GetComponent<DynamicNavMeshTarget>()->set_enabled(false);
    ASSERT_EQ(DynamicNavMeshTarget::m_Meshes.size(), 2u);
    EXPECT_EQ(DynamicNavMeshTarget::m_Meshes[0].get(), empty->GetComponent<MeshFilter>().get());
    EXPECT_EQ(DynamicNavMeshTarget::m_Meshes[1].get(), kept->GetComponent<MeshFilter>().get());

    // Enabled again, it lists the holder the object has now.
    lost->GetComponent<DynamicNavMeshTarget>()->set_enabled(true);
    EXPECT_EQ(CollectedNames(), (std::vector<std::string>{"kept", "late"}));
}

TEST_F(NavMeshTargetTest, ScriptsAddTargetsAndCollectSources) {
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_render(lua);
    KivLuaBindings_engine_physics_colliders(lua);
    KivLuaBindings_world(lua);
    lua.SetGlobal("meshA", NewMesh("a"));
    lua.SetGlobal("meshB", NewMesh("b"));
    lua.DoString(R"(
        local function target(name, mesh, pos)
            local go = GameObject(name)
            go:AddComponent("MeshFilter").sharedMesh = mesh
            go.transform.position = pos
            return go:AddComponent("DynamicNavMeshTarget")
        end
        local ta = target("a", meshA, Vector3(1, 2, 3))
        local tb = target("b", meshB, Vector3(-4, 0, 0))
        assert(#DynamicNavMeshTarget.m_Meshes == 2)
        assert(DynamicNavMeshTarget.m_Meshes[1] == ta.gameObject:GetComponent("MeshFilter"))

        local sources = DynamicNavMeshTarget.Collect()
        assert(#sources == 2, #sources)
        for i, s in ipairs(sources) do
            assert(s.shape == NavMeshBuildSourceShape.Mesh and s.area == 0)
        end
        assert(sources[1].sourceObject == meshA and sources[2].sourceObject == meshB)
        local p = sources[1].transform:MultiplyPoint3x4(Vector3(0, 0, 0))
        assert((p - Vector3(1, 2, 3)).magnitude < 1e-4, tostring(p))

        tb.enabled = false
        local more = DynamicNavMeshTarget.Collect(sources)
        assert(#more == 3 and more[3].sourceObject == meshA)
        ta.gameObject:SetActive(false)
        assert(#DynamicNavMeshTarget.Collect() == 0)
    )");
}

}  // namespace
