#pragma once
// A resource manager over real bundles for the view tests: a hero base model with its body
// "mesh" (lit by a character rig) and skeleton, part models (skinned, plain, and one that draws
// nothing), a second body, their materials, and the placement grid's material. Meshes are not
// assets here, so a test gives a part its mesh by spawning it from the pool, filling it and
// handing it back: the next pooled spawn of that part is the filled instance.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "kivpack/BuildSet.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"

namespace KivTest {

struct ViewAssets {
    static constexpr const char* kBase = "Assets/Hero/base.prefab";
    static constexpr const char* kArmour = "Assets/Hero/armour.prefab";  // skinned, "cloth"
    static constexpr const char* kHat = "Assets/Hero/hat.prefab";        // plain renderer, "hat"
    static constexpr const char* kEmpty = "Assets/Hero/empty.prefab";    // draws nothing
    static constexpr const char* kBody2 = "Assets/Hero/body2.prefab";    // skinned, "skin2"
    static constexpr const char* kGold = "Assets/Hero/gold.mat";
    static constexpr const char* kGrid = "Assets/Common/Materials/GridObject.mat";

    static std::string MatRef(const std::string& path) {
        return R"({"asset": ")" + path + R"(", "type": "Engine.Material"})";
    }

    static void Write(const std::filesystem::path& root) {
        KivPack::BuildSet set;
        for (const char* m : {"skin", "cloth", "hat", "skin2"})
            set.AddAsset(std::string("Assets/Hero/") + m + ".mat", "Engine.Material",
                         std::string(R"({"shader": "Kiv/Test/Hero"})"), "assets/hero_assetbundle");
        set.AddAsset(kGold, "Engine.Material", R"({"shader": "Kiv/Test/Hero"})",
                     "assets/hero_assetbundle");
        set.AddAsset(kGrid, "Engine.Material", R"({"shader": "B3/Grid"})",
                     "assets/common_assetbundle");
        set.AddAsset(kBase, "Engine.GameObject",
                     R"({"name": "Hero", "children": [
              {"name": "hips", "children": [{"name": "spine"}]},
              {"name": "mesh", "components": [
                {"type": "Engine.SkinnedMeshRenderer",
                 "fields": {"sharedMaterials": [)" +
                         MatRef("Assets/Hero/skin.mat") + R"(]}},
                {"type": "Kiv.CharacterLighting",
                 "fields": {"ambientColor": [0.25, 0.5, 0.75, 1]}}]}]})",
                     "assets/hero_assetbundle");
        set.AddAsset(kArmour, "Engine.GameObject",
                     R"({"name": "armour", "children": [
              {"name": "geo", "components": [{"type": "Engine.SkinnedMeshRenderer",
                 "fields": {"sharedMaterials": [)" +
                         MatRef("Assets/Hero/cloth.mat") + R"(]}}]}]})",
                     "assets/hero_assetbundle");
        set.AddAsset(kBody2, "Engine.GameObject",
                     R"({"name": "body2", "components": [
              {"type": "Engine.SkinnedMeshRenderer",
               "fields": {"sharedMaterials": [)" +
                         MatRef("Assets/Hero/skin2.mat") + R"(]}}]})",
                     "assets/hero_assetbundle");
        set.AddAsset(kHat, "Engine.GameObject",
                     R"({"name": "hat", "children": [
              {"name": "geo", "components": [{"type": "Engine.MeshFilter"},
                {"type": "Engine.MeshRenderer",
                 "fields": {"sharedMaterials": [)" +
                         MatRef("Assets/Hero/hat.mat") + R"(]}}]}]})",
                     "assets/hero_assetbundle");
        set.AddAsset(kEmpty, "Engine.GameObject", R"({"name": "empty"})",
                     "assets/hero_assetbundle");
        set.Write(root / "asset_bundle");
    }
};

// A running engine with a pool and an initialised resource manager over ViewAssets.
struct ViewAssetsTest : ::testing::Test {
    Engine::Runtime runtime;
    TempDir dir;
    std::shared_ptr<Kiv::ResourceManager> manager;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        auto& s = Kiv::ResourceManager::settings();
        s = {};
        s.streamingAssetsPath = [this] { return (dir / "streaming").string(); };
        s.persistentDataPath = [this] { return (dir / "data").string(); };
        ViewAssets::Write(dir / "streaming");
        Engine::GameObject::Create("PrefabPoolManager")->AddComponent<Kiv::PrefabPoolManager>();
        manager =
            Engine::GameObject::Create("ResourceManager")->AddComponent<Kiv::ResourceManager>();
        auto init = manager->StartCoroutine(manager->Initialize());
        for (int i = 0; i < 10 && !init.isDone(); ++i) runtime.Step(0.1);
        ASSERT_TRUE(manager->isFinish());
    }
    void TearDown() override {
        Kiv::ResourceManager::settings() = {};
        Engine::Debug::SetConsoleEcho(true);
    }
};

}  // namespace KivTest
