/*
 * Readies a test world where characters and buildings can show bars, tips and effects: small JSON
 * templates, the two-camera scene, and Lua globals for its canvas and cameras. The templates join
 * the set that the base fixture fills. SetUp lets the base start first, then makes the scene and
 * publishes its parts to Lua. Tests spawn a rigged character by id and reach canvas and cameras
 * through raw pointers, which the scene owns until TearDown.
 */
#pragma once
// Characters and buildings with what hangs on them, on the battle scene's two cameras and canvas.
//
// Rigged: effect points 1 and 2 each with an inactive child, point 3 without a child, point 4
// missing; a buff joint among two buff markers and one other node; a socket for added effects;
// "gua_spine" and "gua_hp". The shadow, two rings and an effect are plain templates; the head bar
// has HP and MP fills, name, level and blood texts and "Nego_Order"; the tips are those the
// character spawns over its head.
#include <memory>
#include <string>

#include "BuildingFixture.h"
#include "WorldUIFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kivpack/BuildSet.h"

// Declared at global scope, since inside KivTest this would name a different function and the link
// would fail.
void KivLuaBindings_engine_render(Engine::LuaState& lua);

namespace KivTest {

class CharacterUIFixture : public BuildingFixture {
protected:
    static constexpr const char* kRigged = "Assets/Models/Rigged.prefab";
    static constexpr const char* kShadow = "Assets/Effects/shadow.prefab";
    static constexpr const char* kRingA = "Assets/Effects/ring_a.prefab";
    static constexpr const char* kRingB = "Assets/Effects/ring_b.prefab";
    static constexpr const char* kSpark = "Assets/Effects/spark.prefab";
    static constexpr const char* kBar = "Assets/UI/blood/prefab/UnitBar.prefab";
    // Same path as WorldUIAssets::kTipsModel, but the model registered under it here has no Icon
    // child.
    static constexpr const char* kTipsModel = "Assets/UI/tips/BuildTips.prefab";

    void AddAssets(KivPack::BuildSet& set) override {
        BuildingFixture::AddAssets(set);
        set.AddAsset(kRigged, "Engine.GameObject", R"({"name": "Rigged", "children": [
            {"name": "body", "children": [
              {"name": "gua_texiao01", "children": [{"name": "fx1", "active": false}]},
              {"name": "gua_texiao02", "children": [{"name": "fx2", "active": false}]},
              {"name": "gua_texiao03"}]},
            {"name": "buffs", "children": [
              {"name": "gua_buff_ring"}, {"name": "gua_buff"}, {"name": "aura"}]},
            {"name": "gua_spine", "children": [{"name": "socket"}]},
            {"name": "gua_hp", "transform": {"position": [0, 2, 0]}}]})",
                     "assets/models_assetbundle");
        // These templates are alike, so only the path tells them apart. Their root stands at (9,
        // 9, 9), so a copy that keeps the template's position differs from one set to the origin.
        for (const char* plain : {kShadow, kRingA, kRingB, kSpark,
                                  "Assets/Effects/E_skill/e_zb4301601_hit/e_zb4301601_hit2.prefab"})
            set.AddAsset(plain, "Engine.GameObject",
                         std::string(R"({"name": "fx", "transform": {"position": [9, 9, 9]}})"),
                         "assets/effects_assetbundle");
        for (const char* picture :
             {"Assets/UI/icon_bundles/battle_number/icon_gedang01.png",
              "Assets/UI/icon_bundles/battle_number/icon_gedang_fanti01.png",
              "Assets/UI/icon_bundles/battle_number/icon_gedang_english01.png"})
            set.AddAsset(picture, "Engine.Sprite", R"({"rect": [0, 0, 2, 2]})", "ui/icons");
        // One template serves both the dodge and the undamage path, so the root is named tip in
        // either case.
        const char* dodge = R"({"name": "tip", "children": [
            {"name": "Nego_GeDang", "children": [
              {"name": "ImgC_GeDang", "components": [{"type": "Engine.Image"}]}]}]})";
        set.AddAsset(WorldUIAssets::kDodge, "Engine.GameObject", dodge, "ui/head_ui");
        set.AddAsset("Assets/UI/battle/head_ui/head_undamage.prefab", "Engine.GameObject", dodge,
                     "ui/head_ui");
        set.AddAsset(WorldUIAssets::kCritical, "Engine.GameObject", R"({"name": "crit",
            "children": [{"name": "Nego_BaoJi", "children": [
              {"name": "TxtC_Value", "components": [{"type": "Engine.Text"}]}]}]})",
                     "ui/head_ui");
        // The level text sits under Nego_HeadBar here, while WorldUIAssets::kHeroBar keeps it
        // under Nego_NameLevel. Nego_Order is a sibling of Nego_HeadBar, so hiding or moving the
        // head bar does not affect it.
        set.AddAsset(kBar, "Engine.GameObject", R"({"name": "UnitBar", "children": [
            {"name": "Nego_HeadBar", "children": [
              {"name": "BloodBar", "children": [
                {"name": "ImgC_Blood", "components": [
                  {"type": "Engine.Image", "fields": {"type": 3}}]}]},
              {"name": "SkillBar", "children": [
                {"name": "ImgC_Skill", "components": [{"type": "Engine.Image"}]}]},
              {"name": "TxtC_Name", "components": [{"type": "Engine.Text"}]},
              {"name": "TxtC_Level", "components": [{"type": "Engine.Text"}]},
              {"name": "TxtC_Blood", "components": [{"type": "Engine.Text"}]}]},
            {"name": "Nego_Order"}]})",
                     "ui/blood");
        set.AddAsset(kTipsModel, "Engine.GameObject",
                     R"({"name": "BuildTips", "components": [{"type": "Engine.Image"}]})",
                     "ui/tips");
    }

    void SetUp() override {
        BuildingFixture::SetUp();
        scene = std::make_unique<WorldUIScene>();
        KivLuaBindings_engine_render(lua());
        // The three globals are raw pointers into the scene, so the scene must have been made by
        // now.
        lua().SetGlobal("canvas", canvas());
        lua().SetGlobal("gameCamera", gameCamera());
        lua().SetGlobal("uiCamera", uiCamera());
    }
    void TearDown() override {
        // The base goes first, so the scene still owns the canvas and cameras behind the Lua
        // globals while the base shuts down. Dropping the scene then resets the screen and the
        // shared follower sizes.
        BuildingFixture::TearDown();
        scene.reset();
    }

    std::shared_ptr<TestSoldier> MakeRigged(int id) { return Make(id, kRigged); }
    // This accessor and the two below dereference scene without a check, so they may be called
    // only between SetUp and TearDown.
    Engine::GameObject* canvas() const { return scene->canvasObject.get(); }
    Engine::Camera* gameCamera() const { return scene->gameCamera.get(); }
    Engine::Camera* uiCamera() const { return scene->uiCamera.get(); }

    std::unique_ptr<WorldUIScene> scene;
};

}  // namespace KivTest
