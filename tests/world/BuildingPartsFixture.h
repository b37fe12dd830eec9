#pragma once
// The building fixture plus what selection and construction spawn around a building: the move
// arrow, the two range discs (scale state 0 grows in over 0.25 s, 1 shrinks out; alpha state 0
// fades out over 0.5 s), the bounce controller, the upgrade flag, the help button, the fence and
// half-built stages, a collect effect, a widget model, the progress bar template, and models
// whose touch area is a capsule, a sphere, or a box on a child only.
#include <string>

#include "BuildingFixture.h"
#include "kivpack/BuildSet.h"

namespace KivTest {

class BuildingPartsFixture : public BuildingFixture {
protected:
    static constexpr const char* kCapsuleModel = "Assets/Models/Silo.prefab";
    static constexpr const char* kSphereModel = "Assets/Models/Dome.prefab";
    static constexpr const char* kFence = "Assets/Models/Fence.prefab";
    static constexpr const char* kHalf = "Assets/Models/Half.prefab";
    static constexpr const char* kCollect = "Assets/Effects/Collect.prefab";
    static constexpr const char* kWidget = "Assets/Models/Widget.prefab";
    static constexpr const char* kWidget2 = "Assets/Models/Widget2.prefab";

    void AddAssets(KivPack::BuildSet& set) override {
        BuildingFixture::AddAssets(set);
        const std::string bundle = "assets/buildparts_assetbundle";
        auto node = [&](const std::string& path, const std::string& name) {
            set.AddAsset(path, "Engine.GameObject", R"({"name": ")" + name + R"("})", bundle);
        };
        node("Assets/Effects/E_build/e_build_movearrow01/e_build_movearrow01.prefab",
             "e_build_movearrow01");
        node("Assets/Prefabs/build/b51101/b51101.prefab", "b51101");
        node("Assets/UI/main/prefab/BtnLegionRequestHelp.prefab", "BtnLegionRequestHelp");
        node(kFence, "Fence");
        node(kHalf, "Half");
        node(kCollect, "Collect");
        node(kWidget, "Widget");
        node(kWidget2, "Widget2");
        set.AddAsset("Assets/Mat/disc.mat", "Engine.Material",
                     R"({"colors": {"_Color": [1, 1, 1, 0.2]}})", bundle);
        const char* disc = R"({"name": "%s", "components": [
            {"type": "Engine.MeshRenderer", "fields": {"sharedMaterials":
              [{"asset": "Assets/Mat/disc.mat", "type": "Engine.Material"}]}},
            {"type": "GOAnimCtrlScale", "fields": {"stateList": [
              [[0, 0.25], [1]], [[1, 0.25], [0]]]}},
            {"type": "GOAnimCtrlAlpha", "fields": {"stateList": [[[1, 0.5], [0]]]}}]})";
        for (const char* name : {"AttackRangeInside", "AttackRangeOutside"}) {
            char text[1024];
            std::snprintf(text, sizeof text, disc, name);
            set.AddAsset(std::string("Assets/Prefabs/others/") + name + ".prefab",
                         "Engine.GameObject", text, bundle);
        }
        set.AddAsset("Assets/Common/Animations/building/buildingSelect.controller",
                     "Engine.AnimatorController", R"({
            "clips": [{"name": "idle", "length": 1, "loop": true},
                      {"name": "buildingSelect", "length": 0.5}],
            "states": [{"name": "idle", "clip": "idle"},
                       {"name": "buildingSelect", "clip": "buildingSelect"}],
            "defaultState": "idle"})",
                     bundle);
        set.AddAsset(kCapsuleModel, "Engine.GameObject", R"({"name": "Silo",
            "components": [{"type": "Engine.CapsuleCollider",
                            "fields": {"radius": 1.5, "height": 5}}],
            "children": [{"name": "b1", "components": [{"type": "Engine.Renderer"}]},
                         {"name": "gua_hp", "transform": {"position": [0, 5, 0]}}]})",
                     bundle);
        set.AddAsset(kSphereModel, "Engine.GameObject", R"({"name": "Dome",
            "children": [{"name": "shell", "components": [
              {"type": "Engine.SphereCollider", "fields": {"radius": 2}}]}]})",
                     bundle);
        set.AddAsset("Assets/UI/blood/prefab/ProgBarAndText.prefab", "Engine.GameObject",
                     R"({"name": "ProgBarAndText", "children": [
            {"name": "Bg", "components": [{"type": "Engine.Image"}], "children": [
              {"name": "ProgBar", "components": [
                {"type": "Engine.Image", "fields": {"type": 3, "fillAmount": 0}}]}]},
            {"name": "ProgTime", "components": [{"type": "Engine.Text"}]}]})",
                     "ui/blood");
    }

    // The instances of a template the pool has parked.
    size_t Parked(const std::string& path) {
        auto templ = manager->LoadAsset(path, Engine::AssetTypes::GameObject());
        return templ ? pool->ParkedCount(templ) : 0;
    }
};

}  // namespace KivTest
