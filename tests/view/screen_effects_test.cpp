// The model and screen effects: the fade through transparent materials, the two blurs and the
// colour grading in a camera's image-effect chain, the lost-render-texture watchdog, the
// turntable and the hexadecimal colour texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "resources/ResourceManager.h"
#include "support/LuaLogCapture.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "view/ColorUtility.h"
#include "view/FindDefaultShader.h"
#include "view/GaussianBlur.h"
#include "view/GaussianBlurEx.h"
#include "view/PresentationAction.h"
#include "view/RenderTextureCheck.h"
#include "view/ScenePostEffect.h"
#include "view/TransparentObject.h"

namespace {

using namespace Engine;

// The fresh texture in each call gives the material a main texture that no other material shares,
// so comparing texture pointers tells which material a copy was made from. Alpha defaults to 1,
// the value the fades start from.
std::shared_ptr<Material> Mat(const std::string& name, float alpha = 1) {
    auto m = std::make_shared<Material>();
    m->set_name(name);
    m->SetColor("_Color", {1, 1, 1, alpha});
    m->set_mainTexture(std::make_shared<Texture2D>(2, 2));
    return m;
}

struct ScreenEffectsTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    // Held by the fixture so that the shader exists under its name before a test adds the fading
    // component; the first test expects the copies to carry exactly this object.
    std::shared_ptr<Shader> transparent =
        std::make_shared<Shader>(Kiv::TransparentObject::kTransparentShader);
    std::shared_ptr<Kiv::EngineDebugger> sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);
    void SetUp() override {
        Kiv::Debugger::AddDebugger(sink);
        Graphics::Reset();
        // The blur tests count on this size: with no target texture the image is 1280 by 720, and
        // halving it gives 640 by 360.
        Screen::SetResolution(1280, 720);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(sink);
        // The cache is static and outlives the test. Without the erase, a later test could be
        // handed this test's shader object in place of its own one of the same name.
        Kiv::ResourceManager::shaderCache().erase(Kiv::TransparentObject::kTransparentShader);
        SystemInfo::Reset();
        Graphics::Reset();
    }
    std::shared_ptr<Camera> MakeCamera() {
        return GameObject::Create("cam")->AddComponent<Camera>();
    }
};

// A model with a body and a "BottomQuad" plate, each with one renderer.
struct Model {
    std::shared_ptr<GameObject> root;
    std::shared_ptr<MeshRenderer> body, plate;
};
// The body is attached before the plate, and the tests rely on that order: entry 0 of
// transMaterials() belongs to the body with its two materials, entry 1 to the plate.
Model MakeModel() {
    Model m;
    m.root = GameObject::Create("model");
    auto body = GameObject::Create("body");
    body->transform()->SetParent(m.root->transform());
    m.body = body->AddComponent<MeshRenderer>();
    m.body->sharedMaterials = {Mat("skin"), Mat("cloth")};
    auto plate = GameObject::Create("plate");
    plate->set_tag("BottomQuad");
    plate->transform()->SetParent(m.root->transform());
    m.plate = plate->AddComponent<MeshRenderer>();
    m.plate->sharedMaterials = {Mat("plate")};
    return m;
}

float AlphaOf(const std::shared_ptr<Material>& m) {
    return m->GetColor("_Color")[3];
}

TEST_F(ScreenEffectsTest, FadeThroughTransparentCopiesCallsBackOnceAndResets) {
    Model m = MakeModel();
    auto fade = m.root->AddComponent<Kiv::TransparentObject>();
    auto own = m.body->sharedMaterials;  // the renderer's own copies, taken when created
    ASSERT_EQ(fade->transMaterials().size(), 2u);
    const auto& trans = fade->transMaterials()[0];
    ASSERT_EQ(trans.size(), 2u);
    EXPECT_EQ(trans[0]->shader, transparent);
    // The transparent copy takes over the texture object itself, so the model keeps its look when
    // the shader changes.
    EXPECT_EQ(trans[0]->mainTexture(), own[0]->mainTexture());

    int calls = 0;
    // 99 is a value no call would pass, so the later 0 proves that the callback ran and got an
    // empty argument list.
    size_t argCount = 99;
    fade->Play([&](const std::vector<Value>& a) { ++calls, argCount = a.size(); });
    EXPECT_TRUE(fade->IsPlaying());
    EXPECT_EQ(m.body->sharedMaterials, trans);
    EXPECT_NE(m.plate->sharedMaterials, fade->transMaterials()[1]);  // the plate keeps its own
    // The steps are binary fractions, so their sums are exact: 0.125 + 0.0625 = 0.1875 s, just
    // short of the 0.2 s at which the alpha begins to fall.
    engine.Step(0.125);
    engine.Step(0.0625);
    EXPECT_FLOAT_EQ(AlphaOf(trans[0]), 1);  // the curve holds until 0.2 s
    // Now at 0.375 s, inside the fall between 0.2 s and 0.5 s, so the alpha must lie strictly
    // between its two ends.
    engine.Step(0.1875);
    EXPECT_GT(AlphaOf(trans[1]), 0);
    EXPECT_LT(AlphaOf(trans[1]), 1);
    engine.Step(0.0625);
    EXPECT_GT(AlphaOf(trans[0]), 0);
    // At 0.4375 s the fade is still running, so the callback must not have come yet.
    EXPECT_EQ(calls, 0);
    engine.Step(0.0625);  // 0.5 s
    EXPECT_FLOAT_EQ(AlphaOf(trans[0]), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(argCount, 0u);
    EXPECT_FALSE(fade->IsPlaying());
    // A frame after the end must not call back a second time.
    engine.Step(0.1);
    EXPECT_EQ(calls, 1);

    // The end of a fade leaves the transparent copies on the renderer; it takes reset() to put the
    // original list back.
    fade->reset();
    EXPECT_EQ(m.body->sharedMaterials, own);
    // A null callback is allowed. The one step of 0.6 s jumps past the 0.5 s end, and the fade
    // must still finish and leave the copies in place.
    fade->Play(nullptr);
    engine.Step(0.6);
    EXPECT_FALSE(fade->IsPlaying());
    EXPECT_EQ(m.body->sharedMaterials, trans);
}

TEST_F(ScreenEffectsTest, FadeOfTheOwnMaterialsAndABorrowedCurve) {
    Model m = MakeModel();
    auto fade = m.root->AddComponent<Kiv::TransparentObject>();
    // With this set, the fade changes the alpha of the renderer's own materials and does not swap
    // in the transparent copies, so the material list stays equal to the one saved below.
    fade->NotchangeMat = true;
    auto own = m.body->sharedMaterials;
    fade->_isTesting = true;  // the authoring switch starts a fade without callback
    engine.Step(0.35);
    EXPECT_TRUE(fade->IsPlaying());
    EXPECT_EQ(m.body->sharedMaterials, own);
    // 0.35 s is half-way through the fall from 0.2 s to 0.5 s: (0.35 - 0.2) / 0.3 = 0.5.
    EXPECT_NEAR(AlphaOf(own[0]), 0.5f, 1e-4f);
    engine.Step(0.2);
    EXPECT_FALSE(fade->IsPlaying());
    EXPECT_FLOAT_EQ(AlphaOf(own[1]), 0);
    // There is no list to swap back in this mode, so reset() has to restore the alpha itself, here
    // to the 1 that Mat() set.
    fade->reset();
    EXPECT_FLOAT_EQ(AlphaOf(own[0]), 1);

    // A second model borrows the curve of the first (here a linear one over 1 s).
    fade->m_AniCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Model m2 = MakeModel();
    auto fade2 = m2.root->AddComponent<Kiv::TransparentObject>();
    // The link is set before the zero-length step below, so the component already has it when it
    // starts. It is a weak reference, so the borrower does not keep the first model alive.
    fade2->targetTransform = WeakRef<Transform>(m.root->transform());
    engine.Step(0);  // starts
    fade2->Play(nullptr);
    engine.Step(0.25);
    // The alpha is 1 minus the curve: the borrowed line gives 0.25 at 0.25 s, hence 0.75. The
    // default curve would have left its hold just 0.05 s before.
    EXPECT_NEAR(AlphaOf(fade2->transMaterials()[0][0]), 0.75f, 1e-5f);
}

TEST_F(ScreenEffectsTest, BlurRunsAtTheReducedSizeInTheCameraChain) {
    auto cam = MakeCamera();
    auto blur = cam->gameObject()->AddComponent<Kiv::GaussianBlur>();
    engine.Step(0);
    // Without a shader the image passes unchanged.
    cam->Render();
    // One plain copy is expected. The log holds nothing from the step above, since rendering
    // happens when the test calls Render().
    ASSERT_EQ(Graphics::blits().size(), 1u);
    EXPECT_EQ(Graphics::blits()[0].material, nullptr);
    EXPECT_EQ(Graphics::blits()[0].source->width(), 1280);
    EXPECT_EQ(Graphics::blits()[0].destination, nullptr);  // the screen

    blur->shader = std::make_shared<Shader>("Kiv/Test/Blur");
    // The blit log grows from one render to the next, so it is emptied before a pass whose blits
    // are counted.
    Graphics::ClearLog();
    cam->Render();
    // Down, then per iteration a horizontal and a vertical pass, then up.
    const auto& b = Graphics::blits();
    // With the default three iterations this is 1 + 3 * 2 + 1 = 8 blits.
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(b[0].destination->width(), 640);
    EXPECT_EQ(b[0].destination->height(), 360);
    // Iteration i takes blits 1 + 2i and 2 + 2i, so the pairs are 1 and 2, 3 and 4, 5 and 6. The
    // blur size widens by 0.6 per iteration: 1, 1.6, 2.2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b[1 + 2 * i].pass, 0);
        EXPECT_EQ(b[2 + 2 * i].pass, 1);
        EXPECT_NEAR(b[1 + 2 * i].floats.at("_BlurSize"), 0.6f * i + 1, 1e-6f);
    }
    EXPECT_EQ(b[7].destination, nullptr);
    EXPECT_EQ(RenderTexture::temporaryInUse(), 0);  // everything went back to the pool

    // Zero iterations only scale down and up; a factor below 1 counts as 1.
    blur->iterations = 0;
    // Used as it stands, 0.5 would enlarge the image to 2560; held at 1, the intermediate texture
    // keeps the full width of 1280.
    blur->downSample = 0.5f;
    Graphics::ClearLog();
    cam->Render();
    ASSERT_EQ(Graphics::blits().size(), 2u);
    EXPECT_EQ(Graphics::blits()[0].destination->width(), 1280);
}

TEST_F(ScreenEffectsTest, ChainIntoATargetTextureRunsAtTheTexturesSize) {
    auto cam = MakeCamera();
    // The camera's target, not the screen, now sets the size of the chain: 256 by 128 at the
    // source and half of that, 128 by 64, for the blur passes.
    cam->targetTexture =
        std::make_shared<RenderTexture>(256, 128, 16, RenderTextureFormat::ARGB32, 1);
    auto blur = cam->gameObject()->AddComponent<Kiv::GaussianBlur>();
    blur->shader = std::make_shared<Shader>("Kiv/Test/Blur");
    blur->iterations = 1;
    engine.Step(0);
    Graphics::ClearLog();
    cam->Render();
    const auto& b = Graphics::blits();
    // One iteration gives 1 + 2 + 1 = 4 blits, so the last one, which must land in the camera's
    // own target, has index 3.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].source->width(), 256);
    EXPECT_EQ(b[0].source->height(), 128);
    EXPECT_EQ(b[0].destination->width(), 128);
    EXPECT_EQ(b[0].destination->height(), 64);
    EXPECT_EQ(b[3].destination, cam->targetTexture);
}

TEST_F(ScreenEffectsTest, FrozenBlurKeepsTheFirstFrameUntilDisabled) {
    auto cam = MakeCamera();
    auto blur = cam->gameObject()->AddComponent<Kiv::GaussianBlurEx>();
    blur->shader = std::make_shared<Shader>("Kiv/Test/Blur");
    blur->iterations = 2;
    // The scale divides the shader value from one iteration to the next: iteration 0 (blits 2 and
    // 3) gets 1, iteration 1 (blits 4 and 5) gets 1 / 4 = 0.25.
    blur->scale = 4;
    blur->offset = {0.1f, -0.2f};
    engine.Step(0);
    cam->Render();
    // Taken after the first render, because that render is what makes the frozen copy. The test
    // keeps the pointer to compare it with the one in the second frame.
    auto frozen = blur->frozen();
    ASSERT_TRUE(frozen);
    const auto& b = Graphics::blits();
    // Freeze, down from the frozen copy, two iterations, up.
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0].destination, frozen);
    EXPECT_EQ(b[1].source, frozen);
    EXPECT_FLOAT_EQ(b[2].floats.at("_Scale"), 1);
    EXPECT_FLOAT_EQ(b[4].floats.at("_Scale"), 0.25f);
    EXPECT_FLOAT_EQ(b[4].vectors.at("_Offset").y, -0.2f);
    Graphics::ClearLog();
    cam->Render();
    // The second frame begins with the downscale from the kept copy, so the camera's new image
    // does not enter the result.
    EXPECT_EQ(Graphics::blits()[0].source, frozen);  // no new freeze
    EXPECT_EQ(blur->frozen(), frozen);
    // Disabling is what ends the freeze: the copy goes back to the pool and the pointer is
    // cleared.
    blur->set_enabled(false);
    EXPECT_FALSE(blur->frozen());
    // The count is of textures lent out by the pool, so it reaches 0 although the test's own
    // pointer still refers to the texture.
    EXPECT_EQ(RenderTexture::temporaryInUse(), 0);
}

TEST_F(ScreenEffectsTest, GradingValuesKeywordAndUnsupportedDevice) {
    auto cam = MakeCamera();
    auto grade = cam->gameObject()->AddComponent<Kiv::ScenePostEffect>();
    // The shader and the switch are set before the first step, because starting builds the
    // material from the shader and then applies the keyword to it.
    grade->scenePostShader = std::make_shared<Shader>("Kiv/Test/Grade");
    grade->hsbOn = false;
    engine.Step(0);  // starts: resources, then the keyword
    ASSERT_TRUE(grade->scenePostMaterial);
    EXPECT_FALSE(grade->scenePostMaterial->IsKeywordEnabled("HSB_ON"));
    EXPECT_FALSE(grade->hsbEnabled);

    // The integers are the settings as an author enters them, the floats the values the shader
    // must receive. Hue is divided by 360, so 90 gives 0.25. Saturation and brightness become 1 +
    // v / 100, so -50 gives 0.5 and 20 gives 1.2. Contrast is not linear in this way: 100 doubles
    // to 2, but -100 halves to 0.5 and does not fall to 0.
    struct Case {
        int hue, saturation, brightness, contrast;
        float h, s, b, c;
    };
    for (const Case& k :
         {Case{180, 0, 0, 100, 0.5f, 1, 1, 2}, Case{90, -50, 20, -100, 0.25f, 0.5f, 1.2f, 0.5f},
          Case{0, 100, -100, 0, 0, 2, 0, 1}}) {
        grade->hue = k.hue;
        grade->saturation = k.saturation;
        grade->brightness = k.brightness;
        grade->contrast = k.contrast;
        Graphics::ClearLog();
        cam->Render();
        ASSERT_EQ(Graphics::blits().size(), 1u);
        const auto& f = Graphics::blits()[0].floats;
        EXPECT_FLOAT_EQ(f.at("_Hue"), k.h);
        EXPECT_FLOAT_EQ(f.at("_Saturation"), k.s);
        EXPECT_FLOAT_EQ(f.at("_Brightness"), k.b);
        EXPECT_FLOAT_EQ(f.at("_Contrast"), k.c);
        // No case sets the intensity, so its default must arrive unchanged along with the others.
        EXPECT_FLOAT_EQ(f.at("_Intensity"), 0.5f);
        EXPECT_EQ(Graphics::blits()[0].pass, 0);
    }
    // The switch can be changed while the effect runs; the next render carries it over to the
    // material's keyword.
    grade->hsbOn = true;
    cam->Render();
    EXPECT_TRUE(grade->scenePostMaterial->IsKeywordEnabled("HSB_ON"));
    EXPECT_TRUE(grade->CheckResources());

    // A device without image effects switches the effect off; the image then passes untouched.
    SystemInfo::SetSupportsImageEffects(false);
    // The check does more than answer: on failure it also disables the component, so calling it
    // has a lasting effect.
    EXPECT_FALSE(grade->CheckResources());
    EXPECT_FALSE(grade->enabled());
    Graphics::ClearLog();
    cam->Render();
    // A disabled effect drops out of the chain, so there is not even a copying blit. An enabled
    // effect without a shader, tested next, does make one.
    EXPECT_TRUE(Graphics::blits().empty());

    // A missing shader passes the image through unchanged.
    SystemInfo::SetSupportsImageEffects(true);
    // A second camera is needed because the effect on the first one is now disabled.
    auto cam2 = MakeCamera();
    cam2->gameObject()->AddComponent<Kiv::ScenePostEffect>();
    engine.Step(0);
    Graphics::ClearLog();
    cam2->Render();
    ASSERT_EQ(Graphics::blits().size(), 1u);
    EXPECT_EQ(Graphics::blits()[0].material, nullptr);
}

TEST_F(ScreenEffectsTest, WatchdogAsksWhileTheTargetTextureIsMissingOrLost) {
    auto cam = MakeCamera();
    auto check = cam->gameObject()->AddComponent<Kiv::RenderTextureCheck>();
    engine.Step(0.1);  // no callback: nothing
    int asks = 0;
    // Adding a.empty() counts a call if it came without arguments, so the totals below check the
    // argument list as well.
    check->SetCreateCallback([&](const std::vector<Value>& a) { asks += a.empty(); });
    engine.Step(0.1);
    engine.Step(0.1);
    // The request is repeated in each frame while the texture is missing, not made once: two
    // frames, two requests.
    EXPECT_EQ(asks, 2);
    cam->targetTexture =
        std::make_shared<RenderTexture>(64, 64, 16, RenderTextureFormat::ARGB32, 1);
    engine.Step(0.1);
    EXPECT_EQ(asks, 3);  // not created on the device yet
    cam->targetTexture->Create();
    engine.Step(0.1);
    // A texture that exists on the device stops the requests, so the total stays at 3.
    EXPECT_EQ(asks, 3);
    cam->targetTexture->Release();  // lost
    engine.Step(0.1);
    EXPECT_EQ(asks, 4);
}

TEST_F(ScreenEffectsTest, TurntableTurnsPerFrameOrHolds) {
    auto go = GameObject::Create("show");
    auto t = go->AddComponent<Kiv::PresentationAction>();
    t->_isRotate = true;
    t->_speed = 10;
    engine.Step(0.5);
    engine.Step(0.01);  // degrees per frame, whatever the frame time
    // Two frames of 10 degrees make 20, although one lasted 0.5 s and the other 0.01 s.
    EXPECT_NEAR(go->transform()->eulerAngles().y, 20, 1e-3f);
    t->_isRotate = false;
    // While it holds, this is the absolute angle: the result is 45, not 20 + 45.
    t->_curRotate = 45;
    engine.Step(0.1);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 45, 1e-3f);
}

TEST_F(ScreenEffectsTest, StandardShaderFinderLogsThePathsOfItsRenderers) {
    auto standard = std::make_shared<Shader>("Legacy/Standard (Specular)");
    auto root = GameObject::Create("town");
    auto house = GameObject::Create("house");
    house->transform()->SetParent(root->transform());
    auto m = std::make_shared<Material>();
    m->shader = standard;
    // The wanted material is second in the list, so the search has to look past the first one. The
    // root's renderer below has no such shader and must stay out of the result.
    house->AddComponent<MeshRenderer>()->sharedMaterials = {Mat("roof"), m};
    root->AddComponent<MeshRenderer>()->sharedMaterials = {Mat("ground")};
    // The finder sits on an object outside the town, so its search is not limited to its own
    // children.
    auto finder = GameObject::Create("finder")->AddComponent<Kiv::FindDefaultShader>();
    engine.Step(0.1);  // when it starts
    EXPECT_EQ(log.Count("town/house"), 1);
    // The flag asks for one more search in the next frame and is cleared by it, so a single
    // request does not log again in later frames.
    finder->update = true;
    engine.Step(0.1);
    EXPECT_EQ(log.Count("town/house"), 2);
    EXPECT_FALSE(finder->update);
    EXPECT_EQ(finder->Find(), (std::vector<std::string>{"town/house"}));
}

TEST_F(ScreenEffectsTest, HexColourTexts) {
    using Kiv::ColorUtility;
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hexadecimal. The alpha of 0.2 is left out
    // of the six-digit text.
    EXPECT_EQ(ColorUtility::ColorToHex(Color(1, 0.5f, 0, 0.2f)), "ff8000");
    EXPECT_EQ(ColorUtility::ColorToHexWithAlpha(Color(0, 0, 1, 1)), "0000ffff");
    Color c;
    ASSERT_TRUE(ColorUtility::HexToColor("ff000080", c));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.a, 128.f / 255, 1e-6f);
    // Upper-case digits are accepted. Six digits mean full alpha, and the call must write it, as c
    // still holds 128 / 255 from the text before.
    ASSERT_TRUE(ColorUtility::HexToColor("00FF00", c));
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_FLOAT_EQ(c.a, 1);
    Color kept(0.1f, 0.2f, 0.3f, 0.4f);
    // The texts fail for different reasons: empty, three digits, a letter outside the hexadecimal
    // range at a valid length, and seven digits. On failure the colour passed in is left as it
    // was.
    for (const char* bad : {"", "fff", "gg0000", "ff00000"}) {
        EXPECT_FALSE(ColorUtility::HexToColor(bad, kept)) << bad;
        EXPECT_FLOAT_EQ(kept.r, 0.1f);
    }
}

}  // namespace
