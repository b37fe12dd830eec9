#pragma once
// Buildings on the character fixture's engine: building models written into the same bundles,
// the building bindings on the fixture's Lua state, and a building made the way Lua makes one.
//
// House: a box collider on the root; a skinned changeable part "b0_skin" before the mesh part
// "b1" (the base plate); "plate" has a mesh but no changeable name; "decor/flag" and an inactive
// "lamp" for hiding by name; two speed curves (one under an inactive node); an inactive "gua_hp"
// before an active one. House2: only a skinned changeable part "b3". Tower models carry their
// box collider on the root (TowerBox, 2.5 high), on a child only (TowerChildBox), or none.
// Bunker: fire joints 1-4 and 6 (6 inactive, 4 at the place of 1, 5 missing).
#include <memory>
#include <string>

#include "CharacterFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kivpack/BuildSet.h"
#include "resources/PrefabPoolManager.h"
#include "world/ObjectManager.h"
#include "world/building/Building.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_world_building(Engine::LuaState& lua);

namespace KivTest {

class BuildingFixture : public CharacterFixture {
protected:
    static constexpr const char* kHouse = "Assets/Models/House.prefab";
    static constexpr const char* kHouse2 = "Assets/Models/House2.prefab";
    static constexpr const char* kTowerBox = "Assets/Models/TowerBox.prefab";
    static constexpr const char* kTowerChildBox = "Assets/Models/TowerChildBox.prefab";
    static constexpr const char* kTowerNoBox = "Assets/Models/TowerNoBox.prefab";
    static constexpr const char* kTowerHead = "Assets/Models/TowerHead.prefab";
    static constexpr const char* kBunker = "Assets/Models/Bunker.prefab";

    void AddAssets(KivPack::BuildSet& set) override {
        const std::string bundle = "assets/buildings_assetbundle";
        set.AddAsset(kHouse, "Engine.GameObject", R"({"name": "House",
            "components": [{"type": "Engine.BoxCollider", "fields": {"size": [3, 4, 3]}}],
            "children": [
              {"name": "plate", "components": [{"type": "Engine.Renderer"}]},
              {"name": "body", "children": [
                {"name": "b0_skin", "components": [{"type": "Engine.SkinnedMeshRenderer"}]},
                {"name": "b1", "components": [{"type": "Engine.Renderer"}]}]},
              {"name": "decor", "components": [{"type": "Kiv.AnimationSpeed"}],
               "children": [{"name": "flag"}]},
              {"name": "lamp", "active": false,
               "children": [{"name": "glow", "components": [{"type": "Kiv.AnimationSpeed"}]},
                            {"name": "gua_hp"}]},
              {"name": "gua_hp", "transform": {"position": [0, 3, 0]}}]})",
                     bundle);
        set.AddAsset(kHouse2, "Engine.GameObject", R"({"name": "House2",
            "children": [
              {"name": "b3", "components": [{"type": "Engine.SkinnedMeshRenderer"}]},
              {"name": "gua_hp", "transform": {"position": [0, 5, 0]}}]})",
                     bundle);
        const char* tower = R"({"name": "%s", %s
            "children": [{"name": "b1", "components": [{"type": "Engine.Renderer"}]}%s]})";
        auto towerJson = [&](const char* name, const char* rootBox, const char* childBox) {
            char text[512];
            std::snprintf(text, sizeof text, tower, name, rootBox, childBox);
            return std::string(text);
        };
        const char* box = R"("components": [{"type": "Engine.BoxCollider",
                                              "fields": {"size": [2, 2.5, 2]}}],)";
        set.AddAsset(kTowerBox, "Engine.GameObject", towerJson("TowerBox", box, ""), bundle);
        set.AddAsset(kTowerChildBox, "Engine.GameObject",
                     towerJson("TowerChildBox", "",
                               R"(, {"name": "wall", "components": [{"type":
                                  "Engine.BoxCollider", "fields": {"size": [2, 3, 2]}}]})"),
                     bundle);
        set.AddAsset(kTowerNoBox, "Engine.GameObject", towerJson("TowerNoBox", "", ""), bundle);
        set.AddAsset(kTowerHead, "Engine.GameObject", R"({"name": "TowerHead",
            "transform": {"rotation": [0, 0, 30]},
            "children": [{"name": "gua_fire"}]})",
                     bundle);
        set.AddAsset(kBunker, "Engine.GameObject", R"({"name": "Bunker",
            "children": [
              {"name": "gua_fire1", "transform": {"position": [10, 0, 0]}},
              {"name": "side", "children": [
                {"name": "gua_fire2", "transform": {"position": [-10, 0, 0]}},
                {"name": "gua_fire3", "transform": {"position": [0, 0, 10]}}]},
              {"name": "gua_fire4", "transform": {"position": [10, 0, 0]}},
              {"name": "gua_fire6", "active": false, "transform": {"position": [0, 0, -10]}}]})",
                     bundle);
    }

    void SetUp() override {
        CharacterFixture::SetUp();
        KivLuaBindings_engine_core(lua());
        KivLuaBindings_world_building(lua());
    }

    Kiv::B3::Base::ObjectManager& objects() { return Kiv::B3::Base::ObjectManager::Instance(); }

    // A building made the way Lua makes one: a shell of the kind, its paths, then Init.
    template <class T = Kiv::B3::Base::Building>
    std::shared_ptr<T> Shell(int id, const std::string& type = "Building") {
        return std::dynamic_pointer_cast<T>(objects().CreateObject(std::to_string(id), type));
    }
    template <class T = Kiv::B3::Base::Building>
    std::shared_ptr<T> MakeBuilding(int id, const std::string& model = kHouse,
                                    const std::string& type = "Building") {
        auto b = Shell<T>(id, type);
        b->InitAssetPath(model, 1, 2, 3);
        b->Init(id);
        return b;
    }

    static Engine::GameObject* Child(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
};

}  // namespace KivTest
