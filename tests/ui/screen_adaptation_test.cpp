// Screen adaptation on a table of devices: the canvas match, the notch anchors and widening, the
// variant shown, the aspect squash and the design-size resolution over focus events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/DesignContentScale.h"
#include "ui/FullScreenAdapter.h"
#include "ui/IphoneXAdapt.h"
#include "ui/Screen2Scale.h"
#include "ui/UICanvasMatching.h"

namespace {

using Engine::Screen;

// Each test sets a device, builds components on fresh objects and reads back anchors, scales,
// active flags and the screen size. Screen, SystemInfo and the flag IphoneXAdapt::_initScale are
// shared by the whole process, so they are reset around every test. Components that read their
// fields on waking are added to an inactive object, filled in and then activated.
struct ScreenAdaptation : ::testing::Test {
    Engine::Runtime engine;

    void SetUp() override {
        // A neutral model leaves the decision about a notch to the aspect ratio alone; one test
        // sets a notched model on purpose.
        Engine::SystemInfo::SetDeviceModel("generic phone");
        // While this flag is false, the next IphoneXAdapt to wake computes the shared scale;
        // afterwards later instances reuse it.
        Kiv::IphoneXAdapt::_initScale = false;
    }
    void TearDown() override {
        Screen::Reset();
        Engine::SystemInfo::Reset();
        Kiv::IphoneXAdapt::_initScale = false;
    }
    // Sets the window's and the display's resolution together, so code that reads either one sees
    // the same device.
    static void Device(int w, int h) {
        Screen::SetResolution(w, h);
        Screen::SetCurrentResolution({w, h});
    }
    static std::shared_ptr<Engine::GameObject> Ui(const std::string& name) {
        return Engine::RectTransform::CreateGameObject(name);
    }
};

TEST_F(ScreenAdaptation, EachDeviceShapeGetsItsLayout) {
    struct Case {
        int w, h;
        float match;
        bool anchored;                     // pulled in from the sides
        float fullScale;                   // the full-screen layer's scale
        const char* shown;                 // the variant active
        Screen::Resolution first, second;  // applied at the first and second focus
    };
    // 2.167 is 2340 / 1080 to three decimals, and the scale divides it by 16:9, giving about
    // 1.21894; the unrounded ratio would give 1.21875, outside the tolerance below. The
    // resolutions fit the screen's shape around 1280 x 720: a wide screen keeps the height, 2340 *
    // 720 / 1080 = 1560, and a 4:3 one keeps the width, 1280 * 1536 / 2048 = 960. The first focus
    // asks for one pixel more in width.
    const Case cases[] = {
        {2340, 1080, 1, true, 2.167f / (16.f / 9.f), "iphoneX", {1561, 720}, {1560, 720}},
        {2048, 1536, 0, false, 1, "normal", {1281, 960}, {1280, 960}},
        {1920, 1080, 1, false, 1, "normal", {1281, 720}, {1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Device(c.w, c.h);
        // Without this the scale computed for the first device would be used for the others.
        Kiv::IphoneXAdapt::_initScale = false;

        auto canvas = Ui("main_canvas");
        auto scaler = canvas->AddComponent<Engine::CanvasScaler>();
        // Neither of the expected results, 0 (match the width) and 1 (match the height), so an
        // untouched value would be noticed.
        scaler->matchWidthOrHeight = 0.5f;
        canvas->AddComponent<Kiv::UICanvasMatching>();

        auto full = Ui("Nego_Full");
        auto panel = Ui("Panel");
        // Inactive while _fullNego is filled in: on an active object the component would wake
        // inside AddComponent and find no layer to widen.
        panel->SetActive(false);
        auto adapt = panel->AddComponent<Kiv::IphoneXAdapt>();
        adapt->_fullNego = full;
        panel->SetActive(true);  // created active from the template

        auto normal = Ui("normal"), wide = Ui("full"), notched = Ui("iphoneX");
        auto switcher = Ui("Adapter")->AddComponent<Kiv::FullScreenAdapter>();
        // The order within the record matters: normal, wide, notched.
        switcher->adapters.push_back({normal, wide, notched});

        auto design = Ui("Design")->AddComponent<Kiv::DesignContentScale>();
        engine.Step(0.016);

        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_EQ(canvas->GetComponent<Kiv::UICanvasMatching>(), nullptr) << "removed itself";
        auto* rt = Engine::RectTransform::Of(panel.get());
        // 0.5 is where both anchors of an untouched rect lie; a notched screen leaves 4 % free on
        // each side.
        EXPECT_FLOAT_EQ(rt->anchorMin().x, c.anchored ? 0.04f : 0.5f);
        EXPECT_FLOAT_EQ(rt->anchorMax().x, c.anchored ? 0.96f : 0.5f);
        EXPECT_NEAR(full->transform()->localScale().x, c.fullScale, 1e-5);
        EXPECT_EQ(normal->activeSelf(), std::string(c.shown) == "normal");
        EXPECT_EQ(notched->activeSelf(), std::string(c.shown) == "iphoneX");
        EXPECT_FALSE(wide->activeSelf()) << "every wide screen also counts as notched";

        engine.SendApplicationFocus(true);
        EXPECT_EQ(Screen::width(), c.first.width);
        EXPECT_EQ(Screen::height(), c.first.height);
        EXPECT_TRUE(Screen::fullScreen());
        engine.SendApplicationFocus(false);
        EXPECT_EQ(Screen::width(), c.first.width) << "losing focus changes nothing";
        engine.SendApplicationFocus(true);
        EXPECT_EQ(Screen::width(), c.second.width);
        EXPECT_EQ(Screen::height(), c.second.height);

        // Removes this device's objects before the next pass, so that its focus events meet only
        // the new DesignContentScale.
        for (auto* go : {canvas.get(), full.get(), panel.get(), normal.get(), wide.get(),
                         notched.get(), switcher->gameObject(), design->gameObject()})
            Engine::DestroyImmediate(go);
    }
}

TEST_F(ScreenAdaptation, DesignScaleKeepsSmallScreensAndTemplateSizes) {
    Device(1280, 720);
    auto design = Ui("Design")->AddComponent<Kiv::DesignContentScale>();
    // Twice, since the first and the second focus can ask for different widths; neither may change
    // this screen.
    engine.SendApplicationFocus(true);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(design->scaleWidth, 0);
    EXPECT_EQ(Screen::width(), 1280) << "no larger than the design: left alone";

    // A template with its own size alternates it; a height without a width disables it.
    design->scaleWidth = 1334;
    design->scaleHeight = 750;
    engine.SendApplicationFocus(true);
    EXPECT_EQ(Screen::width(), 1335);
    EXPECT_EQ(Screen::height(), 750);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(Screen::width(), 1334);
    design->scaleWidth = 0;
    design->scaleHeight = 750;
    // The first test resizes this same screen to 1561, so an unchanged 2340 shows that the
    // component is off.
    Device(2340, 1080);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(Screen::width(), 2340);
}

TEST_F(ScreenAdaptation, TheSquashFollowsTheAspectAndTheWideningIsFixedPerRun) {
    Device(2000, 1000);
    auto go = Ui("Squash");
    // Held inactive so that scaleX is in place when the component wakes.
    go->SetActive(false);
    go->AddComponent<Kiv::Screen2Scale>()->scaleX = 2;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1);
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1);

    // The first instance fixes the scale; a later one on another screen reuses it.
    auto first = Ui("First")->AddComponent<Kiv::IphoneXAdapt>();
    float once = Kiv::IphoneXAdapt::ipxScale.x;
    EXPECT_NEAR(once, 2.0f / (16.f / 9.f), 1e-6);
    Device(2340, 1080);
    auto full = Ui("Full");
    auto panel = Ui("Panel");
    panel->SetActive(false);
    panel->AddComponent<Kiv::IphoneXAdapt>()->_fullNego = full;
    panel->SetActive(true);
    // A fresh computation for this screen would give about 1.219 instead of 1.125.
    EXPECT_FLOAT_EQ(full->transform()->localScale().x, once);

    // A notched model at 16:9 is pulled in but not widened.
    Device(1920, 1080);
    // The shared scale is still 1.125 here, so the layer's 1 below shows that widening also
    // depends on the current aspect, while the anchors follow the model.
    Engine::SystemInfo::SetDeviceModel("iPhone10,3");
    auto model = Ui("Model");
    auto layer = Ui("Layer");
    model->SetActive(false);
    model->AddComponent<Kiv::IphoneXAdapt>()->_fullNego = layer;
    model->SetActive(true);
    EXPECT_FLOAT_EQ(Engine::RectTransform::Of(model.get())->anchorMin().x, 0.04f);
    EXPECT_FLOAT_EQ(layer->transform()->localScale().x, 1);
}

}  // namespace
