/*
 * Supplies wall prefabs with their materials and textures, and makes wall buildings from them.
 * AddAssets puts them all in one bundle on top of the base fixture's assets; Png and Mats build
 * the image bytes and renderer JSON it needs. Prefabs name materials and materials name textures
 * by asset path, so the path constants tie the chain together. MakeWall takes a shell from the
 * base fixture through its setup steps, and Tex fetches a texture through the resource manager.
 */
#pragma once
// Wall pieces on the building fixture (with the selection parts). "Wall": the body "Wall" (a
// textured, light-mapped mesh), a changeable plate "b1_top" with two materials, the links "link_x"
// (box collider 1 x 3 x 0.5, one unit along x) and "link_two_z" (one unit along z), an inactive
// "link_off", and a link name one level down ("deco/link_deep") that is no link piece. "WallOdd": a
// body not named like the template and only skinned renderers.
#include <png.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BuildingPartsFixture.h"
#include "engine/assets/Texture2D.h"
#include "kivpack/BuildSet.h"
#include "resources/ResourceManager.h"
#include "world/building/WallBuilding.h"

namespace KivTest {

class WallFixture : public BuildingPartsFixture {
protected:
    static constexpr const char* kWall = "Assets/Models/Wall.prefab";
    static constexpr const char* kWallOdd = "Assets/Models/WallOdd.prefab";
    static constexpr const char* kStoneTex = "Assets/Tex/stone.png";
    static constexpr const char* kMossTex = "Assets/Tex/moss.png";
    static constexpr const char* kStoneLight = "Assets/Tex/stone_lm.png";
    static constexpr const char* kStone = "Assets/Mat/stone.mat";
    static constexpr const char* kMoss = "Assets/Mat/moss.mat";
    static constexpr const char* kTop = "Assets/Mat/top.mat";
    static constexpr const char* kGhost = "Assets/Mat/ghost.mat";

    static std::string Png() {
        std::vector<uint8_t> pixels(2 * 2 * 4, 0x80);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 2;
        image.height = 2;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With no buffer, libpng only reports the size needed; the second call writes into a
        // buffer of that size. The row stride 0 in both calls means tightly packed rows.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::string out(size, '\0');
        png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
        // The second call sets size to the bytes written, so the string ends where the PNG does.
        out.resize(size);
        return out;
    }
    // Builds one renderer component as JSON, with the materials in slot order; an empty list gives
    // an empty array. The paths go in unescaped, so they must hold no quote or backslash.
    static std::string Mats(const char* type, const std::vector<std::string>& mats) {
        std::string list;
        for (const auto& m : mats)
            list += (list.empty() ? "" : ", ") + std::string(R"({"asset": ")") + m +
                    R"(", "type": "Engine.Material"})";
        return std::string(R"({"type": ")") + type + R"(", "fields": {"sharedMaterials": [)" +
               list + "]}}";
    }

    void AddAssets(KivPack::BuildSet& set) override {
        BuildingPartsFixture::AddAssets(set);
        const std::string bundle = "assets/walls_assetbundle";
        // These textures hold the same pixels, so a test must tell them apart by asset or path,
        // not by content.
        for (const char* tex : {kStoneTex, kMossTex, kStoneLight})
            set.AddAsset(tex, "Engine.Texture2D", Png(), bundle);
        // Only stone carries a light map; moss has a main texture alone, and top has a colour and
        // no texture.
        set.AddAsset(kStone, "Engine.Material",
                     std::string(R"({"textures": {"_MainTex": ")") + kStoneTex +
                         R"(", "_LightMap": ")" + kStoneLight + R"("}})",
                     bundle);
        set.AddAsset(kMoss, "Engine.Material",
                     std::string(R"({"textures": {"_MainTex": ")") + kMossTex + R"("}})", bundle);
        set.AddAsset(kTop, "Engine.Material", R"({"colors": {"_Color": [1, 1, 1, 1]}})", bundle);
        // Neither wall prefab uses this material, so a test has to ask for it by path.
        set.AddAsset(kGhost, "Engine.Material", R"({"shader": "Ghost"})", bundle);
        // The slots of b1_top are top, then moss. Of the links only link_x has a collider, and
        // link_two_z wears stone while link_x and link_off wear moss.
        set.AddAsset(kWall, "Engine.GameObject",
                     R"({"name": "Wall", "children": [
            {"name": "Wall", "components": [)" +
                         Mats("Engine.Renderer", {kStone}) + R"(]},
            {"name": "b1_top", "components": [)" +
                         Mats("Engine.Renderer", {kTop, kMoss}) + R"(]},
            {"name": "link_x", "transform": {"position": [1, 0, 0]}, "components": [)" +
                         Mats("Engine.Renderer", {kMoss}) + R"(,
              {"type": "Engine.BoxCollider", "fields": {"size": [1, 3, 0.5]}}]},
            {"name": "link_two_z", "transform": {"position": [0, 0, 1]}, "components": [)" +
                         Mats("Engine.Renderer", {kStone}) + R"(]},
            {"name": "link_off", "active": false, "components": [)" +
                         Mats("Engine.Renderer", {kMoss}) + R"(]},
            {"name": "deco", "children": [{"name": "link_deep"}]}]})",
                     bundle);
        set.AddAsset(kWallOdd, "Engine.GameObject",
                     R"({"name": "WallOdd", "children": [
            {"name": "body", "components": [)" +
                         Mats("Engine.SkinnedMeshRenderer", {kStone}) +
                         R"(]},
            {"name": "link_a", "components": [)" +
                         Mats("Engine.SkinnedMeshRenderer", {kMoss}) + R"(]}]})",
                     bundle);
    }

    // A wall piece made the way Lua makes one, one cell wide along z and half a cell along x.
    std::shared_ptr<Kiv::B3::Base::WallBuilding> MakeWall(int id, const std::string& model = kWall,
                                                          const Engine::Vector3& at = {10, 0, 20}) {
        // The model path is set before Init and the position before InitBottoms; a wall set up by
        // hand in a test should keep this order to match.
        auto w = Shell<Kiv::B3::Base::WallBuilding>(id, "WallBuilding");
        w->InitAssetPath(model, 1, 2, 3);
        w->Init(id);
        w->SetPosition(at);
        w->InitBottoms(2, 1);
        return w;
    }
    std::shared_ptr<Engine::Texture2D> Tex(const char* path) {
        // The cast gives null if the manager returns nothing or an asset of another type.
        return std::dynamic_pointer_cast<Engine::Texture2D>(
            Kiv::ResourceManager::Instance()->SpawnRawResources(path,
                                                                Engine::AssetTypes::Texture2D()));
    }
};

}  // namespace KivTest
