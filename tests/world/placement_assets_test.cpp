// The overlays' assets through the resource manager over real bundles: the bottom quad template,
// materials by path, the building area's atlas texture and the overlay's animator controller.
#include <gtest/gtest.h>

#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Shader.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "kivpack/BuildSet.h"
#include "resources/AssetWrap.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "world/grid/BuildingLateTips.h"
#include "world/grid/PostTipsArea.h"
#include "world/grid/ScenePostTips.h"

namespace {

constexpr const char* kQuad = "Assets/Prefabs/PostTipsQuad.prefab";
constexpr const char* kTipsMaterial = "Assets/Materials/tips.mat";
constexpr const char* kWallMaterial = "Assets/Materials/wall.mat";
constexpr const char* kController = "Assets/Anim/tips.controller";

// Builds a one-colour PNG in memory. The colour is packed with red in the highest byte, so
// 0x204060ff becomes the bytes 0x20, 0x40, 0x60, 0xff in the R, G, B, A order that PNG_FORMAT_RGBA
// expects.
std::string Png(int w, int h, uint32_t rgba) {
    std::vector<uint8_t> pixels(size_t(w * h * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    // libpng's simplified API wants the struct zeroed and the version set before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Encoding takes two passes. With a null buffer libpng only stores the number of bytes needed
    // in size; the second call takes size as the buffer's capacity and sets it to the bytes
    // written, which the resize then applies. The stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Builds a bundle on disk and a running resource manager for each test. Members are destroyed in
// reverse order, so the manager handle goes before the temporary directory and the runtime it was
// made under. The settings and the clock hold lambdas that capture this fixture, which is why
// TearDown has to replace them before the fixture is gone.
struct PlacementAssetsTest : ::testing::Test {
    Engine::Runtime runtime;
    KivTest::TempDir dir;
    double now = 0;
    std::shared_ptr<Kiv::ResourceManager> manager;

    // The order matters: the paths and the clock are set and the bundles written before Initialize
    // runs. The grid and the wall table are process-wide, so whatever an earlier test left in them
    // is cleared first.
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::PostTipsMapData::Instance()->ClearWidgetCallBack();
        Kiv::BuildingLateMapData::ClearWallAllUvPoint();
        auto& s = Kiv::ResourceManager::settings();
        s = {};
        s.streamingAssetsPath = [this] { return (dir / "streaming").string(); };
        s.persistentDataPath = [this] { return (dir / "data").string(); };
        Kiv::AssetWrap::SetClock([this] { return now; });
        // Five assets go under one bundle name: a prefab, two materials, a texture and an animator
        // controller. The two materials name different shaders, so a test can tell from shaderName
        // which one was loaded.
        KivPack::BuildSet set;
        set.AddAsset(kQuad, "Engine.GameObject", R"({"name": "PostTipsQuad"})",
                     "assets/home_assetbundle");
        set.AddAsset(kTipsMaterial, "Engine.Material",
                     R"({"shader": "B3/Tips", "colors": {"_Color": [1, 0.5, 0.5, 0.75]}})",
                     "assets/home_assetbundle");
        set.AddAsset(kWallMaterial, "Engine.Material", R"({"shader": "B3/Wall"})",
                     "assets/home_assetbundle");
        set.AddAsset(Kiv::PostTipsArea::kScaleTexPath, "Engine.Texture2D", Png(8, 8, 0x204060ff),
                     "assets/home_assetbundle");
        set.AddAsset(kController, "Engine.AnimatorController", R"({
            "clips": [{"name": "pulse", "length": 1, "loop": true}],
            "states": [{"name": "pulse", "clip": "pulse"}]})",
                     "assets/home_assetbundle");
        // The output lies below the directory that streamingAssetsPath returns.
        set.Write(dir / "streaming/asset_bundle");
        Engine::GameObject::Create("PrefabPoolManager")->AddComponent<Kiv::PrefabPoolManager>();
        manager =
            Engine::GameObject::Create("ResourceManager")->AddComponent<Kiv::ResourceManager>();
        auto init = manager->StartCoroutine(manager->Initialize());
        // Initialize is a coroutine and moves on only when the runtime steps. The limit of ten
        // steps, 1.25 seconds of test time, turns a stuck start into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 10 && !init.isDone(); ++i) Step();
        ASSERT_TRUE(manager->isFinish());
    }
    // Undoes the process-wide state. The cache entry under kPostAreaShader is dropped so that a
    // shader found in one test does not carry over into the next.
    void TearDown() override {
        Kiv::PostTipsMapData::Instance()->ClearWidgetCallBack();
        Kiv::BuildingLateMapData::ClearWallAllUvPoint();
        Kiv::ResourceManager::shaderCache().erase(Kiv::PostTipsArea::kPostAreaShader);
        Kiv::ResourceManager::settings() = {};
        Kiv::AssetWrap::SetClock(nullptr);
        Engine::Debug::SetConsoleEcho(true);
    }
    // Moves the AssetWrap clock and the runtime by the same amount, the clock first, so code run
    // inside the step already reads the new time. 0.125 is exact in binary, so repeated steps add
    // no rounding error.
    void Step() {
        now += 0.125;
        runtime.Step(0.125);
    }
};

TEST_F(PlacementAssetsTest, TheOverlayTakesItsQuadMaterialAndAnimatorByPath) {
    Kiv::PostTipsMapData::Instance()->InitMapData(4, 4, 0, -1);
    auto base = Engine::GameObject::Create("base");
    auto tips = Engine::GameObject::Create("tips")->AddComponent<Kiv::ScenePostTips>();
    // The prefab's own name is PostTipsQuad, so the name check shows that the instance was
    // renamed.
    auto quad = Kiv::PostTipsBase::CreateBottomQuad("bottom", kQuad);
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->name(), "bottom");
    quad->transform()->SetParent(base->transform(), false);
    // The two true flags show up as receiveShadows and as shadow casting switched on.
    tips->InitGameObject(quad, true, true);
    EXPECT_TRUE(tips->bottomRenderer->receiveShadows);
    EXPECT_EQ(tips->bottomRenderer->shadowCastingMode, Engine::ShadowCastingMode::On);
    // Only the path is given here; the material is first looked for after InitPostTipsData.
    tips->SetMaterialPath(kTipsMaterial);
    tips->InitPostTipsData(base.get(), 1, 1);
    auto material = tips->bottomRenderer->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shaderName, "B3/Tips");
    EXPECT_EQ(tips->GetMaterial(), material);  // cached
    tips->ShowPostTips(true, false);
    // The material's _Color is [1, 0.5, 0.5, 0.75]. Its fourth component comes back as the
    // overlay's alpha, and red must stay 1.
    EXPECT_FLOAT_EQ(tips->alpha(), 0.75f);  // the material's own alpha is the maximum
    EXPECT_FLOAT_EQ(material->colors["_Color"][0], 1);

    tips->RunAnimator(kController);
    auto animator = tips->GetComponent<Engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->runtimeAnimatorController());
    tips->EnableAnimator(false);
    EXPECT_FALSE(animator->enabled());
}

TEST_F(PlacementAssetsTest, TheWallChildGetsItsMaterialAndANonMaterialGivesNone) {
    auto base = Engine::GameObject::Create("base");
    auto tips = Engine::GameObject::Create("late")->AddComponent<Kiv::BuildingLateTips>();
    auto bottom = Engine::GameObject::Create("edge");
    bottom->transform()->SetParent(base->transform(), false);
    tips->InitGameObject(bottom, false, false);
    tips->buildingLateMapData()->InitMapData(6, 6, 0, -1);
    tips->CreateWallMaterial(kWallMaterial, "wall", {0, 0.02f, 0}, false, false);
    ASSERT_TRUE(tips->wallBottomRenderer->sharedMaterial());
    EXPECT_EQ(tips->wallBottomRenderer->sharedMaterial()->shaderName, "B3/Wall");
    // SetUp cleared the wall table and this test never fills it directly, so the table found here
    // was built on the way through CreateWallMaterial.
    EXPECT_TRUE(Kiv::BuildingLateMapData::HasWallAllUvPoint());

    // The path names a real asset of the wrong type, a texture. The child is still created and
    // placed under base, the parent of the edge object, but its renderer has no material.
    auto [child, holder, renderer] = tips->CreateChildMaterial(
        Kiv::PostTipsArea::kScaleTexPath, "not a material", {0, 0, 0}, false, false);
    EXPECT_EQ(child->transform()->parent(), base->transform());
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
}

TEST_F(PlacementAssetsTest, TheBuildingAreaGetsTheAtlasTexture) {
    auto shader = std::make_shared<Engine::Shader>(Kiv::PostTipsArea::kPostAreaShader);
    Kiv::PostTipsMapData::Instance()->InitMapData(2, 2, 0, -1);
    auto areaObject = Engine::GameObject::Create("area");
    auto renderer = areaObject->AddComponent<Engine::MeshRenderer>();
    auto m = std::make_shared<Engine::Material>();
    // The main texture is 2 x 2 and the bundled atlas 8 x 8, so the width check below cannot pass
    // on the wrong one.
    m->set_mainTexture(std::make_shared<Engine::Texture2D>(2, 2));
    renderer->set_sharedMaterial(m);
    auto area = Engine::GameObject::Create("painter")->AddComponent<Kiv::PostTipsArea>();
    area->InitByBuildingArea(areaObject.get());
    auto atlas = renderer->sharedMaterial()->textures["_ScaleTex"];
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->width(), 8);
    // GetPixel packs its channels in the order Png takes them. The image has a single colour, so
    // this checks the channels but not the orientation.
    EXPECT_EQ(atlas->GetPixel(0, 0), 0x204060ffu);
}

}  // namespace
