// The light passes of lit characters: queued per camera while it finds their renderers, drawn
// before it renders into one shared lighting texture, and published as "_cLightTex".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "view/CharacterLighting.h"
#include "view/RendererHook.h"

namespace {

using namespace Engine;
using Kiv::CharacterLighting;
using Kiv::LightingType;
using Kiv::RendererHook;

// Lighting textures, pass lists and the draw log are static and outlive a single test, which is
// why SetUp clears them before it makes the camera.
struct CharacterLightPassesTest : ::testing::Test {
    Runtime engine;
    std::shared_ptr<GameObject> cameraObject;
    Camera* camera = nullptr;
    void SetUp() override {
        Graphics::Reset();
        CharacterLighting::ResetShared();
        RendererHook::ResetShared();
        Screen::SetResolution(1920, 1080);
        cameraObject = GameObject::Create("camera");
        camera = cameraObject->AddComponent<Camera>().get();
        cameraObject->transform()->set_position({0, 5, -10});
    }
    // The colour space and half-float switches are static as well. Tests here change them, so they
    // are put back for whichever test runs next.
    void TearDown() override {
        Graphics::Reset();
        Graphics::linearColorSpace = false;
        RenderTexture::SetHalfFloatSupported(true);
    }

    // Material slots: lit, not lit, lit. Light 0 is a shadowed directional light, light 1 a
    // point light.
    std::shared_ptr<GameObject> Character(Vector3 at = {2, 0, 3}) {
        auto root = GameObject::Create("hero");
        root->transform()->set_position(at);
        auto body = GameObject::Create("body");
        body->transform()->SetParent(root->transform(), false);
        auto r = body->AddComponent<Renderer>();
        // The red channel is 0.1 times the slot index, which lets a test tell from a copied
        // material which slot it came from.
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_shared<Material>();
            m->shaderName = i == 1 ? "Kiv/Proj/Plain" : CharacterLighting::kCharacterShader;
            m->SetFloat("_CastShadows", 1);
            m->SetColor("_Color", {0.1f * i, 0, 0, 1});
            r->sharedMaterials.push_back(m);
        }
        r->bounds = Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2));
        // The rig is added once the renderer is in place, so it finds the renderer as it comes up.
        // Light 0 keeps its defaults, and lights 2 and 3 stay off as in a new rig.
        auto rig = root->AddComponent<CharacterLighting>();
        rig->lights[1].type = LightingType::Point;
        rig->lights[1].position = {0, 3, 0};
        rig->lights[1].color = {0.5f, 0.5f, 0.5f, 1};
        rig->lights[1].intensity = 2;
        rig->lights[1].range = 4;
        rig->ambientColor = {0.3f, 0.2f, 0.1f, 1};
        // Saving writes the rig into the two slots with the character shader; slot 1 has another
        // shader and stays unmarked.
        rig->SaveLightingInfoToMaterials();
        return root;
    }
    static Renderer& Body(GameObject& root) {
        return *root.GetComponentsInChildren<Renderer>().front();
    }
    // The draw log also holds the shadow map draws, so the shader name picks out the lighting
    // passes. The copies keep the order of the log, which the tests index into. A draw may have no
    // material, hence the check first.
    std::vector<Graphics::Draw> LightingDraws() const {
        std::vector<Graphics::Draw> out;
        for (const auto& d : Graphics::draws())
            if (d.command.material &&
                d.command.material->shaderName == "Kiv/Proj/CharacterLighting")
                out.push_back(d);
        return out;
    }
    // Shadow maps are rendered once per frame, so a test has to step to a new frame before it
    // renders again.
    void NextFrame() { engine.Step(1.0 / 30); }
};

TEST_F(CharacterLightPassesTest, TwoLightsOnTwoLitSlotsDrawFourPasses) {
    auto hero = Character();
    auto* rig = hero->GetComponent<CharacterLighting>().get();
    NextFrame();
    camera->Render();

    auto* passes = RendererHook::PassesOf(camera);
    ASSERT_TRUE(passes);
    // Two lit slots times two enabled lights.
    ASSERT_EQ(passes->size(), 4u);
    auto draws = LightingDraws();
    ASSERT_EQ(draws.size(), 4u);
    // Sorted by pass: the first light of each slot (shadowed directional, 1), then the second
    // (point, 2 + 4), slots in queue order.
    struct Want {
        int pass, subMesh;
    } want[] = {{1, 0}, {1, 2}, {6, 0}, {6, 2}};
    auto texture = Graphics::GetGlobalTexture("_cLightTex");
    ASSERT_TRUE(texture);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& d = draws[i];
        EXPECT_EQ(d.command.pass, want[i].pass);
        EXPECT_EQ(d.command.subMesh, want[i].subMesh);
        EXPECT_EQ(d.target, texture);
        const bool point = want[i].pass == 6;
        Vector4 ambient = d.vectors.at("_cAmbientColor");
        // Ambient goes with the first light of a slot and is zero for the second, so it enters the
        // lighting once per slot however many lights follow.
        EXPECT_EQ(ambient, point ? Vector4() : Vector4(0.3f, 0.2f, 0.1f, 1));
        if (point) {
            // The intensity multiplies all four channels: 0.5 × 2 = 1 for the colour and 1 × 2 = 2
            // for alpha.
            EXPECT_EQ(d.vectors.at("_cLightColor"), Vector4(1, 1, 1, 2));
            // The light's position is relative to the character: (0, 3, 0) plus the root at (2, 0,
            // 3).
            EXPECT_EQ(d.vectors.at("_cWorldSpaceLightPos"), Vector4(2, 3, 3, 0));
            // x holds one over the range, 1 / 4.
            EXPECT_FLOAT_EQ(d.vectors.at("_cLightParams").x, 0.25f);
        } else {
            EXPECT_EQ(d.textures.at("_cShadowMap"), rig->GetShadowMap(rig->lights[0]));
            EXPECT_EQ(d.matrices.at("_cWorldToShadow"), rig->GetShadowMatrix(rig->lights[0]));
            Vector4 dir = d.vectors.at("_cWorldSpaceLightDir");
            // The shader gets the direction towards the light, which is the light's own backward
            // axis, not the way it shines.
            Vector3 toLight = Quaternion::Euler(rig->lights[0].rotation) * Vector3(0, 0, -1);
            EXPECT_NEAR(dir.x, toLight.x, 1e-5);
            EXPECT_NEAR(dir.y, toLight.y, 1e-5);
        }
        EXPECT_EQ(d.vectors.at("_WorldSpaceCameraPos"), Vector4(0, 5, -10, 0));
    }
    // One lighting material per slot index; the unlit slot has none. Each copies its slot.
    auto hook = Body(*hero).gameObject()->GetComponent<RendererHook>();
    const auto& lit = hook->lightingMaterial();
    // The vector is indexed by material slot, with a null entry for the unlit one, so its size is
    // the slot count and not the number of lit slots.
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_FALSE(lit[1]);
    ASSERT_TRUE(lit[2]);
    EXPECT_FLOAT_EQ(lit[2]->GetColor("_Color")[0], 0.2f);
    EXPECT_EQ(RendererHook::commandBuffer()->name, "Draw Lighting");

    // The next rendering rebuilds the list instead of adding to it.
    NextFrame();
    camera->Render();
    EXPECT_EQ(RendererHook::PassesOf(camera)->size(), 4u);
}

TEST_F(CharacterLightPassesTest, LinearProjectsGetLinearLightColours) {
    auto hero = Character();
    // The rig has already stored its colours, so the conversion has to come later, when the passes
    // are prepared. It must also follow the intensity: converting 0.5 first gives about 0.214, and
    // doubling that would give 0.43 instead of 1.
    Graphics::linearColorSpace = true;
    NextFrame();
    camera->Render();
    auto draws = LightingDraws();
    ASSERT_EQ(draws.size(), 4u);
    // The point light: 0.5 × 2 = 1 stays 1; the directional default colour's green 0.957
    // becomes about 0.906.
    EXPECT_NEAR(draws[3].vectors.at("_cLightColor").x, 1, 1e-5);
    EXPECT_NEAR(draws[0].vectors.at("_cLightColor").y, 0.9047f, 1e-3);
}

TEST_F(CharacterLightPassesTest, LightingTextureFollowsTheCameraSize) {
    auto hero = Character();
    NextFrame();
    camera->Render();
    auto first = Graphics::GetGlobalTexture("_cLightTex");
    ASSERT_TRUE(first);
    // The texture is the camera's size divided by 1.2: 1920 becomes 1600 and 1080 becomes 900.
    EXPECT_EQ(first->width(), 1600);
    EXPECT_EQ(first->height(), 900);
    EXPECT_EQ(first->depth(), 16);
    EXPECT_EQ(first->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(first->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(first->name(), "RenderTexture HD");
    NextFrame();
    camera->Render();
    EXPECT_EQ(Graphics::GetGlobalTexture("_cLightTex"), first);

    // A second, half-width camera has its own passes and makes a texture of its size.
    auto other = GameObject::Create("camera 2")->AddComponent<Camera>();
    other->set_rect({0, 0, 0.5f, 1});
    NextFrame();
    other->Render();
    auto second = Graphics::GetGlobalTexture("_cLightTex");
    // Half of 1920 is 960, and 960 / 1.2 = 800. The lighting texture is shared, so a camera of
    // another size replaces it and the first one goes back to the pool; the pass lists stay
    // separate per camera.
    EXPECT_EQ(second->width(), 800);
    EXPECT_FALSE(first->isTemporaryInUse());
    ASSERT_TRUE(RendererHook::PassesOf(other.get()));
    EXPECT_EQ(RendererHook::PassesOf(other.get())->size(), 4u);
    EXPECT_EQ(RendererHook::PassesOf(camera)->size(), 4u);
}

TEST_F(CharacterLightPassesTest, TextureFormatAndSamplesFollowTheDevice) {
    // Half-float support decides the format. The quality setting decides the samples, with 0
    // meaning one sample, but the model in the last case gets one sample even at quality 4.
    struct Case {
        bool halfFloat;
        int quality;
        const char* model;
        RenderTextureFormat format;
        int samples;
    } cases[] = {
        {true, 4, "Pixel 7", RenderTextureFormat::ARGBHalf, 4},
        {false, 0, "Pixel 7", RenderTextureFormat::ARGB32, 1},
        {true, 4, "iPhone12,1", RenderTextureFormat::ARGBHalf, 1},
    };
    std::string model = SystemInfo::deviceModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        RenderTexture::SetHalfFloatSupported(c.halfFloat);
        QualitySettings::antiAliasing = c.quality;
        SystemInfo::SetDeviceModel(c.model);
        // A fresh manager per case, so that a texture made under the previous settings cannot be
        // handed out again for the same size.
        RendererHook::RenderTextureManager manager;
        auto t = manager.GetRenderTexture(1001, 599);
        EXPECT_EQ(t->width(), 834);  // 834.66 truncated after adding a half
        EXPECT_EQ(t->height(), 499);
        EXPECT_EQ(t->format(), c.format);
        EXPECT_EQ(t->antiAliasing(), c.samples);
        manager.Dispose();
        EXPECT_FALSE(t->isTemporaryInUse());
    }
    // TearDown does not restore these two. The loop uses EXPECT checks, which do not leave the
    // test on failure, so these lines are still reached.
    SystemInfo::SetDeviceModel(model);
    QualitySettings::antiAliasing = 0;
}

TEST_F(CharacterLightPassesTest, LastHookOffStopsTheDrawingUntilOneComesBack) {
    auto hero = Character();
    NextFrame();
    camera->Render();
    auto texture = Graphics::GetGlobalTexture("_cLightTex");
    ASSERT_TRUE(texture);
    auto hook = Body(*hero).gameObject()->GetComponent<RendererHook>();
    EXPECT_EQ(RendererHook::rendererCounter(), 1);

    hook->set_enabled(false);
    // The counter drops to zero with the last enabled hook, and that is when the shared texture is
    // given back. A hook that is turned off also drops its own lighting materials.
    EXPECT_EQ(RendererHook::rendererCounter(), 0);
    EXPECT_FALSE(texture->isTemporaryInUse());
    EXPECT_TRUE(hook->lightingMaterial().empty());
    // Without this the passes of the first rendering would still be in the log and the empty check
    // would fail.
    Graphics::ClearLog();
    NextFrame();
    camera->Render();
    EXPECT_TRUE(LightingDraws().empty());

    hook->set_enabled(true);
    NextFrame();
    camera->Render();
    EXPECT_EQ(LightingDraws().size(), 4u);
}

TEST_F(CharacterLightPassesTest, NoRigOrNoLitSlotQueuesNothing) {
    auto lone = GameObject::Create("lone");
    auto r = lone->AddComponent<Renderer>();
    auto m = std::make_shared<Material>();
    // The material carries the mark of a saved rig, so the missing rig on the hook is what keeps
    // the renderer out.
    m->SetInt("LightInitialized", 1);
    r->sharedMaterials = {m};
    lone->AddComponent<RendererHook>();  // never given a rig
    NextFrame();
    camera->Render();
    auto* passes = RendererHook::PassesOf(camera);
    // A camera for which nothing was queued may have no list at all, so null and empty both count
    // as nothing. The null test comes first because the list is then dereferenced.
    EXPECT_TRUE(!passes || passes->empty());
    EXPECT_EQ(Graphics::executedCount(), 0);
}

}  // namespace
