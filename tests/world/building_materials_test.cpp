// Building materials on models from real bundles: the changeable-part searches and the material
// map, the timed colour change stepped frame by frame, keyword switches, the shader swaps that
// keep each part's textures, and the same members driven by a Lua script.
#include <gtest/gtest.h>
#include <png.h>

#include <optional>
#include <string>
#include <vector>

#include "BuildingFixture.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "support/LuaScript.h"

void KivLuaBindings_engine_assets(Engine::LuaState& lua);

namespace KivTest {
namespace {

using Kiv::B3::Base::Building;
using Color = Engine::Material::Color;
using State = Building::ChangeColorState;

constexpr const char* kPaintHouse = "Assets/Models/PaintHouse.prefab";
constexpr const char* kPlainHouse = "Assets/Models/PlainHouse.prefab";
constexpr const char* kSwap = "Assets/Mat/swap.mat";
constexpr const char* kNoLight = "Assets/Mat/nolight.mat";
constexpr const char* kWallTex = "Assets/Tex/wall.png";
constexpr const char* kTrimTex = "Assets/Tex/trim.png";
constexpr const char* kRoofTex = "Assets/Tex/roof.png";
constexpr const char* kWallLight = "Assets/Tex/wall_lm.png";
constexpr const char* kSwapLight = "Assets/Tex/swap_lm.png";

std::string Png(uint32_t rgba) {
    std::vector<uint8_t> pixels(4 * 4 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::string Ref(const std::string& path) {
    return R"({"asset": ")" + path + R"(", "type": "Engine.Material"})";
}
std::string Renderer(const char* type, const std::vector<std::string>& mats) {
    std::string list;
    for (const auto& m : mats) list += (list.empty() ? "" : ", ") + Ref(m);
    return std::string(R"({"type": ")") + type + R"(", "fields": {"sharedMaterials": [)" + list +
           "]}}";
}

class BuildingMaterialsTest : public BuildingFixture {
protected:
    void AddAssets(KivPack::BuildSet& set) override {
        BuildingFixture::AddAssets(set);
        const std::string bundle = "assets/paint_assetbundle";
        for (const char* tex : {kWallTex, kTrimTex, kRoofTex, kWallLight, kSwapLight})
            set.AddAsset(tex, "Engine.Texture2D", Png(0x80808080), bundle);
        set.AddAsset("Assets/Mat/wall.mat", "Engine.Material",
                     std::string(R"({
            "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_Glow": 0.2},
            "textures": {"_MainTex": ")") +
                         kWallTex + R"(", "_LightMap": ")" + kWallLight + R"("}})",
                     bundle);
        set.AddAsset("Assets/Mat/trim.mat", "Engine.Material",
                     std::string(R"({
            "colors": {"_Color": [0, 0, 1, 1]}, "textures": {"_MainTex": ")") +
                         kTrimTex + R"("}})",
                     bundle);
        set.AddAsset("Assets/Mat/roof.mat", "Engine.Material", std::string(R"({
            "colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "floats": {"_Glow": 0.7},
            "textures": {"_MainTex": ")") + kRoofTex + R"("}})",
                     bundle);
        set.AddAsset("Assets/Mat/plain.mat", "Engine.Material",
                     R"({"colors": {"_Color": [0, 1, 0, 1]}})", bundle);
        set.AddAsset(kSwap, "Engine.Material",
                     std::string(R"({"shader": "Swap",
            "colors": {"_Color": [1, 1, 0, 1]}, "textures": {"_LightMap": ")") +
                         kSwapLight + R"("}})",
                     bundle);
        set.AddAsset(kNoLight, "Engine.Material",
                     R"({"shader": "NoLight", "colors": {"_Color": [0, 1, 1, 1]}})", bundle);
        // "base" is not changeable; "b2_roof" sits under a plain group and hides "b3_chimney"
        // below it from the all-matches search; "b4_lamp" is inactive.
        set.AddAsset(
            kPaintHouse, "Engine.GameObject",
            std::string(R"({"name": "PaintHouse", "children": [
              {"name": "base", "components": [)") +
                Renderer("Engine.Renderer", {"Assets/Mat/plain.mat"}) + R"(]},
              {"name": "b1_wall", "components": [)" +
                Renderer("Engine.Renderer", {"Assets/Mat/wall.mat", "Assets/Mat/trim.mat"}) +
                R"(]},
              {"name": "group", "children": [
                {"name": "b2_roof", "components": [)" +
                Renderer("Engine.SkinnedMeshRenderer", {"Assets/Mat/roof.mat"}) +
                R"(], "children": [{"name": "b3_chimney", "components": [)" +
                Renderer("Engine.Renderer", {"Assets/Mat/plain.mat"}) + R"(]}]}]},
              {"name": "b4_lamp", "active": false, "components": [)" +
                Renderer("Engine.Renderer", {"Assets/Mat/wall.mat"}) + R"(]},
              {"name": "gua_hp"}]})",
            bundle);
        set.AddAsset(kPlainHouse, "Engine.GameObject",
                     std::string(R"({"name": "PlainHouse", "children": [
              {"name": "B1", "components": [)") +
                         Renderer("Engine.Renderer", {"Assets/Mat/wall.mat"}) + R"(]},
              {"name": "bx1", "components": [)" +
                         Renderer("Engine.Renderer", {"Assets/Mat/wall.mat"}) + R"(]},
              {"name": "b", "components": [)" +
                         Renderer("Engine.Renderer", {"Assets/Mat/wall.mat"}) + R"(]}]})",
                     bundle);
    }
    void SetUp() override {
        BuildingFixture::SetUp();
        KivLuaBindings_engine_assets(lua());
        Kiv::ResourceManager::settings().highQuality = [this] { return quality; };
    }
    void TearDown() override {
        Kiv::ResourceManager::settings().highQuality = nullptr;
        BuildingFixture::TearDown();
    }

    static Engine::Renderer& R(Building& b, const std::string& path) {
        return *b.GetModelTransform()->Find(path)->gameObject()->GetComponent<Engine::Renderer>();
    }
    static std::shared_ptr<Engine::Material> M(Building& b, const std::string& path, size_t i = 0) {
        return R(b, path).sharedMaterials.at(i);
    }
    std::shared_ptr<Engine::Texture2D> Tex(const char* path) {
        return std::dynamic_pointer_cast<Engine::Texture2D>(
            Kiv::ResourceManager::Instance()->SpawnRawResources(path,
                                                                Engine::AssetTypes::Texture2D()));
    }
    static void ExpectColor(const Color& got, const Color& want) {
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "channel " << k;
    }

    bool quality = true;
};

TEST_F(BuildingMaterialsTest, TheMapHoldsTheChangeablePartsOwnCopiesInSearchOrder) {
    struct NameCase {
        const char* name;
        bool changeable;
    };
    for (const NameCase& c : {NameCase{"b1", true},
                              {"b02_roof", true},
                              {"b3x", true},
                              {"base", false},
                              {"B1", false},
                              {"bx1", false},
                              {"b", false},
                              {"", false}})
        EXPECT_EQ(Building::IsChangeMatName(c.name), c.changeable) << c.name;

    auto b = MakeBuilding(1, kPaintHouse);
    auto other = MakeBuilding(2, kPaintHouse);
    const auto map = b->GetMaterials();
    ASSERT_TRUE(map);
    std::vector<std::string> names;
    for (const auto& [name, list] : *map) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"b1_wall", "b2_roof", "b4_lamp"}));
    EXPECT_EQ(map->at(0).second.size(), 2u);
    EXPECT_EQ(map->at(0).second[1], M(*b, "b1_wall", 1));  // the renderer holds the copies

    // The first match is pre-order; the all-matches search stops below a match of its type
    // only, so the mesh pass finds the chimney under the skinned roof.
    Engine::Transform* root = b->GetModelTransform();
    EXPECT_EQ(Building::GetChangeMatComponentInChild(root, Building::MatType::SkinnedMeshRenderer)
                  ->gameObject()
                  ->name(),
              "b2_roof");
    const auto all = Building::GetChangeAllGoInChild(
        root, {Building::MatType::MeshRenderer, Building::MatType::SkinnedMeshRenderer});
    std::vector<std::string> found;
    for (const auto& f : all) found.push_back(f.go->name());
    EXPECT_EQ(found, (std::vector<std::string>{"b1_wall", "b3_chimney", "b4_lamp", "b2_roof"}));
    EXPECT_EQ(b->GetMeshTransform()->gameObject()->name(), "b1_wall");

    // Setting through the map reaches this building only.
    b->SetModelMaterialColor("_Color", 1, 0, 0, 1);
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 0, 0, 1});
    ExpectColor(M(*other, "b1_wall")->GetColor("_Color"), {1, 1, 1, 1});
    ExpectColor(M(*b, "base")->GetColor("_Color"), {0, 1, 0, 1});  // not a building part

    // Keywords: each listed material ends in the asked state; the plain base is not listed.
    b->SetModelMaterialKeyword("_GLOW_ON", true);
    for (const char* part : {"b1_wall", "group/b2_roof", "b4_lamp"})
        EXPECT_TRUE(M(*b, part)->IsKeywordEnabled("_GLOW_ON")) << part;
    EXPECT_TRUE(M(*b, "b1_wall", 1)->IsKeywordEnabled("_GLOW_ON"));
    EXPECT_FALSE(M(*b, "base")->IsKeywordEnabled("_GLOW_ON"));
    b->SetModelMaterialKeyword("_GLOW_ON", false);
    EXPECT_FALSE(M(*b, "b1_wall")->IsKeywordEnabled("_GLOW_ON"));

    b->SetCastShadow(3);
    EXPECT_EQ(R(*b, "b1_wall").shadowCastingMode, Engine::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(R(*other, "b1_wall").shadowCastingMode, Engine::ShadowCastingMode::On);

    auto mat = std::make_shared<Engine::Material>();
    b->RefreshMat(b->GetModelTransform()->Find("group/b2_roof"), mat);
    EXPECT_EQ(M(*b, "group/b2_roof"), mat);

    // No building part: an empty map; changes and keywords touch nothing.
    auto plain = MakeBuilding(3, kPlainHouse);
    EXPECT_TRUE(plain->GetMaterials()->empty());
    EXPECT_EQ(plain->GetMeshTransform(), nullptr);
    plain->AddColorChangeValue(Engine::Color(1, 0, 0, 1), "_Color");
    plain->SetModelMaterialKeyword("_Glow", true);
    EXPECT_TRUE(plain->changeColorDatas().empty());
    for (const char* part : {"B1", "bx1", "b"}) {
        ExpectColor(M(*plain, part)->GetColor("_Color"), {1, 1, 1, 1});
        EXPECT_FALSE(M(*plain, part)->IsKeywordEnabled("_Glow"));
    }
}

TEST_F(BuildingMaterialsTest, AColourChangeGoesToTheTargetHoldsItAndFadesBack) {
    auto b = MakeBuilding(1, kPaintHouse);
    b->AddColorChangeValue(Engine::Color(1, 0, 0, 1), "_Color");
    ASSERT_EQ(b->changeColorDatas().size(), 3u);
    EXPECT_EQ(b->changeColorDatas()[0].keyName, "_Colorb1_wall");
    b->SetColorChangeTime(0.25f, 0.5f, 0.375f);  // frames are 0.125 s
    EXPECT_TRUE(b->IsChangeColor());
    b->SetColorChangeTime(5, 5, 5);  // dropped while one runs

    // Every key reaches every material with the property; the last key (the lamp's, from
    // white) decides, so the blue trim and the grey roof move from white as well.
    Step();
    for (const char* part : {"b1_wall", "group/b2_roof"})
        ExpectColor(M(*b, part)->GetColor("_Color"), {1, 0.5f, 0.5f, 1});
    ExpectColor(M(*b, "b1_wall", 1)->GetColor("_Color"), {1, 0.5f, 0.5f, 1});
    Step();
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 0, 0, 1});
    EXPECT_EQ(b->changeColorState(), State::Live);
    Step(3);
    EXPECT_EQ(b->changeColorState(), State::Live);
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 0, 0, 1});
    Step();
    EXPECT_EQ(b->changeColorState(), State::Reset);
    Step();
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 1.f / 3, 1.f / 3, 1});
    Step(2);
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 1, 1, 1});
    ExpectColor(M(*b, "b1_wall", 1)->GetColor("_Color"), {1, 1, 1, 1});
    EXPECT_FALSE(b->IsChangeColor());
    EXPECT_TRUE(b->changeColorDatas().empty());
    EXPECT_TRUE(b->oldColorDatas().empty());
    ExpectColor(M(*b, "base")->GetColor("_Color"), {0, 1, 0, 1});
}

TEST_F(BuildingMaterialsTest, FloatTargetsDefaultsZeroTimesQualityAndAnEarlyReset) {
    // The default is the value to return to; a second target replaces the first, the value
    // before the change stays the first one recorded; a zero change time lands in frame one.
    auto b = MakeBuilding(1, kPaintHouse);
    b->AddColorChangeValue(2.0f, "_Glow", true, 0.5f);
    b->AddColorChangeValue(3.0f, "_Glow", false, 0);
    ASSERT_EQ(b->oldColorDatas().size(), 3u);
    EXPECT_FLOAT_EQ(b->oldColorDatas()[1].value, 0.5f);
    b->SetColorChangeTime(0, 0.125f, 0.25f);
    Step();
    EXPECT_FLOAT_EQ(M(*b, "b1_wall")->GetFloat("_Glow"), 3.0f);
    EXPECT_FLOAT_EQ(M(*b, "group/b2_roof")->GetFloat("_Glow"), 3.0f);
    EXPECT_FALSE(M(*b, "b1_wall", 1)->HasProperty("_Glow"));  // skipped, not added
    EXPECT_EQ(b->changeColorState(), State::Live);
    Step(2);
    EXPECT_FLOAT_EQ(M(*b, "b1_wall")->GetFloat("_Glow"), 1.75f);
    Step();
    EXPECT_FLOAT_EQ(M(*b, "b1_wall")->GetFloat("_Glow"), 0.5f);
    EXPECT_FALSE(b->IsChangeColor());

    // Quality off: running but frozen; the second start is ignored meanwhile.
    quality = false;
    auto c = MakeBuilding(2, kPaintHouse);
    c->AddColorChangeValue(1.0f, "_Glow", false, 0);
    c->SetColorChangeTime(0.25f, 1, 1);
    EXPECT_TRUE(c->IsChangeColor());
    c->SetColorChangeTime(0, 0, 0);
    Step(4);
    EXPECT_FLOAT_EQ(M(*c, "b1_wall")->GetFloat("_Glow"), 0.2f);
    quality = true;
    Step();
    EXPECT_FLOAT_EQ(M(*c, "b1_wall")->GetFloat("_Glow"), 0.6f);  // the lamp's 0.2 -> 1, halfway

    // Ended early: values stay where they are, nothing fades back, the maps are empty.
    c->ResetColor();
    Step(20);
    EXPECT_FLOAT_EQ(M(*c, "b1_wall")->GetFloat("_Glow"), 0.6f);
    EXPECT_FALSE(c->IsChangeColor());
    EXPECT_TRUE(c->changeColorDatas().empty());
    EXPECT_EQ(c->changeColorState(), State::Start);
}

TEST_F(BuildingMaterialsTest, SwapsKeepEachPartsTexturesAndComeBack) {
    auto b = MakeBuilding(1, kPaintHouse);
    const auto own = *b->GetMaterials();
    b->ChangeMaterialsUseOldMainTexture(kSwap);
    auto wall = M(*b, "b1_wall");
    auto roof = M(*b, "group/b2_roof");
    EXPECT_NE(wall, roof);  // one copy per renderer
    EXPECT_EQ(wall->shaderName, "Swap");
    EXPECT_EQ(wall->mainTexture(), Tex(kWallTex));
    EXPECT_EQ(wall->textures.at("_LightMap"), Tex(kWallLight));
    EXPECT_EQ(M(*b, "b1_wall", 1), own[0].second[1]);  // only slot 0
    EXPECT_EQ(roof->mainTexture(), Tex(kRoofTex));
    EXPECT_EQ(roof->textures.at("_LightMap"), Tex(kSwapLight));  // the roof had none
    // The roof and the chimney have no light map.
    EXPECT_EQ(log->Count("当前建筑没有光照贴图，或者光照贴图不叫_LightMap名字为:"), 2);
    EXPECT_EQ(M(*b, "b4_lamp")->shaderName, "Swap");
    EXPECT_EQ(M(*b, "base")->shaderName, "");

    b->RecoverAllBodyMaterial();
    EXPECT_EQ(M(*b, "b1_wall"), own[0].second[0]);
    EXPECT_EQ(M(*b, "group/b2_roof"), own[1].second[0]);

    // The two-material form: lit slots take the first, the others the second, each slot its
    // own texture. A swap starts from the building's own materials again.
    b->ChangeAllMaterialsUseOldMainTexture(kSwap, std::string(kNoLight));
    EXPECT_EQ(M(*b, "b1_wall")->shaderName, "Swap");
    EXPECT_EQ(M(*b, "b1_wall")->textures.at("_LightMap"), Tex(kWallLight));
    EXPECT_EQ(M(*b, "b1_wall", 1)->shaderName, "NoLight");
    EXPECT_EQ(M(*b, "b1_wall", 1)->mainTexture(), Tex(kTrimTex));
    EXPECT_EQ(M(*b, "group/b2_roof")->shaderName, "NoLight");
    b->ChangeAllMaterialsUseOldMainTexture(kSwap, std::nullopt);  // the one-material form
    EXPECT_EQ(M(*b, "b1_wall", 1), own[0].second[1]);
    EXPECT_EQ(M(*b, "group/b2_roof")->shaderName, "Swap");

    // A path that gives no material raises before anything is changed.
    const auto before = R(*b, "b1_wall").sharedMaterials;
    EXPECT_ANY_THROW(b->ChangeMaterialsUseOldMainTexture(kWallTex));
    EXPECT_ANY_THROW(b->ChangeAllMaterialsUseOldMainTexture(kNoLight, std::string(kWallTex)));
    EXPECT_EQ(R(*b, "b1_wall").sharedMaterials, before);
    EXPECT_EQ(M(*b, "group/b2_roof")->shaderName, "Swap");
    // The roof twice; the chimney once: the store (the map's parts) never held it, so it kept
    // the first swap's material and its light map.
    EXPECT_EQ(log->Count("当前建筑没有光照贴图，或者光照贴图不叫_LightMap名字为:"), 3);

    // Destroyed while swapped: the pooled model goes back with its own materials.
    b->Destroy();
    auto again = MakeBuilding(2, kPaintHouse);
    EXPECT_EQ(M(*again, "b1_wall"), own[0].second[0]);
    EXPECT_NE(M(*again, "b1_wall")->shaderName, "Swap");
}

TEST_F(BuildingMaterialsTest, AScriptFlashesAndSwapsABuilding) {
    auto b = MakeBuilding(7, kPaintHouse);
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(7)
        b:AddColorChangeValue(Engine.Color(0, 0, 0, 1), "_Color")
        b:AddColorChangeValue(1.5, "_Glow", true, 0.25)
        b:SetColorChangeTime(0.25, 0.125, 0.125)
        running = b.IsChangeColor
        names = {}
        for name, list in pairs(b:GetMaterials()) do names[#names + 1] = name .. #list end
        table.sort(names)
        names = table.concat(names, ",")
    )");
    RunLua(lua(), "assert(running == true) assert(names == 'b1_wall2,b2_roof1,b4_lamp1')");
    Step(4);
    EXPECT_FALSE(b->IsChangeColor());
    ExpectColor(M(*b, "b1_wall")->GetColor("_Color"), {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(M(*b, "b1_wall")->GetFloat("_Glow"), 0.25f);
    RunLua(lua(), R"(
        local b = ObjectManager.Instance:GetObject(7)
        b:AddColorChangeValue(Engine.Color(0, 0, 0, 1), "_Color")
        b:SetColorChangeTime(0.25, 1, 1)
        b:ResetColor()
        assert(b.IsChangeColor == false)
        b:ChangeAllMaterialsUseOldMainTexture("Assets/Mat/swap.mat", "Assets/Mat/nolight.mat")
        b:SetModelMaterialKeyword("_FLASH", true)
        flashed = b:GetMaterials()["b1_wall"][2]:IsKeywordEnabled("_FLASH")
        b:ChangeAllMaterialsUseOldMainTexture("Assets/Mat/nolight.mat", nil)
        unknown = pcall(function()
            b:ChangeAllMaterialsUseOldMainTexture("Assets/Mat/swap.mat", "")
        end)
    )");
    // An empty path is a path, and none is there.
    RunLua(lua(), "assert(unknown == false) assert(flashed == true)");
    EXPECT_EQ(M(*b, "b1_wall")->shaderName, "NoLight");
    RunLua(lua(), R"(ObjectManager.Instance:GetObject(7):RecoverAllBodyMaterial())");
    EXPECT_EQ(M(*b, "b1_wall")->shaderName, "");
}

}  // namespace
}  // namespace KivTest
