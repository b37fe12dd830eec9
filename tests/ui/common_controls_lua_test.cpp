// The common controls as Lua scripts drive them on a stepped engine: colour and text-state
// swaps, the toggle plumbing, tabs, the scale pulse, the timer, line images and the stretched
// graphic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UIButton.h"
#include "ui/UIGeometryGraphic.h"
#include "ui/UILineUtil.h"
#include "ui/UISpriteChange.h"
#include "ui/UISpriteColorChange.h"
#include "ui/UISpriteScale.h"
#include "ui/UITabsControl.h"
#include "ui/UITextColorChange.h"
#include "ui/UITimer.h"
#include "ui/UIToggleGroupManager.h"
#include "ui/UIToggleManager.h"
#include "ui/UIToggleSpriteChange.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"

namespace {

// Adds a frame of chosen length to the shared Lua fixture, because the timing tests need exact
// step sizes.
struct CommonControls : KivTest::UiLuaFixture {
    void Frame(double dt) { engine.Step(dt); }
};

TEST_F(CommonControls, StateSwapsSetColoursAndSizesOnTheTargetsThatExist) {
    auto go = UiObject("BtnBuy");
    auto image = go->AddComponent<Engine::Image>();
    auto tint = go->AddComponent<Kiv::UISpriteColorChange>();
    lua.SetGlobal("tint", tint);
    // The colours are set first and SetStatus then applies one of them; setting a colour field
    // alone is not relied on to repaint the image.
    lua.DoString(R"lua(
        tint.PressColor = Color(0.5, 0.5, 0.5, 1)
        tint.DisableColor = Color(0.2, 0.2, 0.2, 0.5)
        tint:SetStatus(UISpriteState.Press)
    )lua");
    EXPECT_FLOAT_EQ(image->color().r, 0.5f);
    lua.DoString("tint:SetStatus(9)");
    EXPECT_FLOAT_EQ(image->color().r, 0.5f) << "no such state";
    lua.DoString("tint:SetStatus(UISpriteState.Disable)");
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    lua.DoString("tint:SetStatus(UISpriteState.Normal)");
    EXPECT_FLOAT_EQ(image->color().r, 1) << "white by default";
    // Without an Image the component logs one error, and SetStatus still returns normally.
    UiObject("NoImage")->AddComponent<Kiv::UISpriteColorChange>()->SetStatus(0);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Error, "UISpriteSwap need Image Component"), 1);

    auto label = UiObject("TxtBuy");
    auto text = label->AddComponent<Engine::Text>();
    auto shadow = label->AddComponent<Engine::Shadow>();
    auto outline = label->AddComponent<Engine::Outline>();
    auto change = label->AddComponent<Kiv::UITextColorChange>();
    change->_text = text;
    change->_shadow = shadow;
    change->_outline = outline;
    // Colour and font size have separate targets. Both point to the same label here, but either
    // can be left unset.
    change->_textFontSize = text;
    lua.SetGlobal("change", change);
    // The normal size starts at 26 without being set, while the press size of 30 is given here and
    // must reach the label.
    lua.DoString(R"lua(
        assert(change.textFontSizeNormal == 26)
        change.textPress = Color(1, 0, 0, 1)
        change.shadowPress = Color(0, 1, 0, 1)
        change.outLinePress = Color(0, 0, 1, 1)
        change.textFontSizePress = 30
        change.textDisable = Color(0.5, 0.5, 0.5, 1)
        change:SetStatus(UISpriteState.Press)
    )lua");
    EXPECT_FLOAT_EQ(text->color().g, 0);
    EXPECT_FLOAT_EQ(shadow->effectColor.g, 1);
    EXPECT_FLOAT_EQ(outline->effectColor.b, 1);
    EXPECT_EQ(text->fontSize(), 30);
    lua.DoString("change:SetStatus(UISpriteState.Disable)");
    EXPECT_FLOAT_EQ(text->color().r, 0.5f);
    EXPECT_EQ(text->fontSize(), 30) << "a disabled label keeps its size";
    // Nothing set on the template: nothing to change, and no failure.
    UiObject("TxtBare")->AddComponent<Kiv::UITextColorChange>()->SetStatus(1);
}

TEST_F(CommonControls, ToggleGroupManagerWiresItsTogglesAndAppliesTheFirstOnesLook) {
    auto normal = std::make_shared<Engine::Sprite>(), lit = std::make_shared<Engine::Sprite>();
    auto group = UiObject("PnlTabs");
    std::vector<std::shared_ptr<Engine::Toggle>> toggles;
    std::vector<std::shared_ptr<Engine::Image>> images;
    std::vector<std::shared_ptr<Engine::Text>> texts;
    // Each toggle carries the sprite swap on its own object and the text swap on a child label, so
    // the managers must look in both places.
    for (int i = 0; i < 2; ++i) {
        auto go = UiObject("Tog" + std::to_string(i), group.get());
        auto image = go->AddComponent<Engine::Image>();
        auto swap = go->AddComponent<Kiv::UISpriteChange>();
        swap->NormalSprite = normal;
        swap->HighLightedSprite = lit;
        auto label = UiObject("Txt", go.get());
        auto text = label->AddComponent<Engine::Text>();
        auto change = label->AddComponent<Kiv::UITextColorChange>();
        change->_text = text;
        change->textHighLighted = {1, 1, 0, 1};
        change->textNormal = {0.5f, 0.5f, 0.5f, 1};
        toggles.push_back(go->AddComponent<Engine::Toggle>());
        images.push_back(image);
        texts.push_back(text);
    }
    // Turned on silently before the group manager exists, so no change event can account for the
    // look checked below.
    toggles[0]->SetIsOnWithoutNotify(true);
    group->AddComponent<Kiv::UIToggleGroupManager>();
    // The wiring is checked after one frame: each toggle must by then have gained both manager
    // components, which the test did not add.
    Frame(0.02);
    for (auto& t : toggles) {
        EXPECT_NE(t->gameObject()->GetComponent<Kiv::UIToggleManager>(), nullptr);
        EXPECT_NE(t->gameObject()->GetComponent<Kiv::UIToggleSpriteChange>(), nullptr);
    }
    EXPECT_TRUE(toggles[0]->isOn()) << "its state is as it was";
    EXPECT_EQ(images[0]->sprite, lit) << "and its look follows it";
    EXPECT_FLOAT_EQ(texts[0]->color().b, 0);
    EXPECT_EQ(images[1]->sprite, nullptr) << "only the first is applied";

    // From here the looks follow change events. The second image had no sprite until this call,
    // and the test switches each toggle itself because it sets up no Engine::ToggleGroup.
    toggles[1]->set_isOn(true);
    EXPECT_EQ(images[1]->sprite, lit);
    toggles[0]->set_isOn(false);
    EXPECT_EQ(images[0]->sprite, normal);
    EXPECT_FLOAT_EQ(texts[0]->color().r, 0.5f);

    // A manager on an object without a Toggle reports it once, at Assert level.
    UiObject("NoToggle")->AddComponent<Kiv::UIToggleManager>();
    EXPECT_EQ(log->Count(Kiv::LogLevel::Assert, "UIToggleManager need Toggle Component"), 1);
}

TEST_F(CommonControls, TabsShowOnePanelPerTab) {
    auto root = UiObject("PnlShop");
    auto tabs = root->AddComponent<Kiv::UITabsControl>();
    lua.SetGlobal("tabs", tabs);
    struct Tab {
        std::shared_ptr<Engine::GameObject> tab, panel;
    };
    // Builds three tabs with their panels and replaces the control's entries with them. The order
    // of the AddEntry calls sets the index that later selects a panel. Earlier tabs stay in the
    // scene but are no longer in the list, so one control can be tried with three kinds of button.
    auto makeTabs = [&](const std::string& prefix, auto addControl) {
        std::vector<Tab> out;
        for (int i = 0; i < 3; ++i) {
            auto tab = UiObject(prefix + "Tab" + std::to_string(i), root.get());
            // The control sits below the tab object.
            addControl(*UiObject("Btn", tab.get()));
            out.push_back({tab, UiObject(prefix + "Panel" + std::to_string(i), root.get())});
        }
        lua.DoString("tabs.Entries = {}");
        for (size_t i = 0; i < out.size(); ++i) {
            lua.SetGlobal("tab", out[i].tab);
            lua.SetGlobal("panel", out[i].panel);
            lua.DoString("tabs:AddEntry(tab, panel)");
        }
        return out;
    };
    // One digit per panel in tab order, 1 for active: "010" means the middle panel alone is shown.
    auto shown = [](const std::vector<Tab>& t) {
        std::string s;
        for (const Tab& e : t) s += e.panel->activeSelf() ? '1' : '0';
        return s;
    };

    // Engine buttons: the first is shown at Init; a click shows its own panel.
    auto buttons = makeTabs("B", [](Engine::GameObject& go) { go.AddComponent<Engine::Button>(); });
    // tabType is set before Init, since it decides which kind of control is bound to the panels.
    lua.DoString("tabs.tabType = TabType.Button tabs:Init()");
    EXPECT_EQ(shown(buttons), "100");
    auto buttonOf = [](const Tab& t) { return t.tab->GetComponentInChildren<Engine::Button>(); };
    EXPECT_FALSE(buttonOf(buttons[0])->interactable()) << "the chosen tab takes no click";
    // Choosing the third tab also frees the first one, which had been blocked while it was
    // selected.
    buttonOf(buttons[2])->Press();
    EXPECT_EQ(shown(buttons), "001");
    EXPECT_TRUE(buttonOf(buttons[0])->interactable());
    lua.DoString("assert(tabs:GetCurSelectedIndex() == 2)");
    lua.DoString("tabs:ActivePanel(5)");
    EXPECT_EQ(shown(buttons), "001") << "no such tab: no panel changes";
    // An index outside the list is still remembered as the current one although no panel changed,
    // so a caller must check it before using it on the entries.
    lua.DoString("assert(tabs:GetCurSelectedIndex() == 5)");
    lua.DoString("tabs:ActivePanel(1)");
    EXPECT_EQ(shown(buttons), "010");

    // Toggles in a group: the panel of the toggle that is on.
    auto groupGo = UiObject("Group", root.get());
    auto group = groupGo->AddComponent<Engine::ToggleGroup>();
    // The group and the tab type are set before the entries are made, because AddEntry puts a
    // toggle into the group: the check below finds it there before Init has run.
    tabs->toggleGroup = group;
    tabs->tabType = static_cast<int>(Kiv::TabType::Toggle);
    auto toggles = makeTabs("T", [](Engine::GameObject& go) { go.AddComponent<Engine::Toggle>(); });
    auto toggleOf = [](const Tab& t) { return t.tab->GetComponentInChildren<Engine::Toggle>(); };
    EXPECT_EQ(toggleOf(toggles[1])->group(), group.get());
    lua.DoString("tabs:Init()");
    EXPECT_EQ(shown(toggles), "100");
    EXPECT_TRUE(toggleOf(toggles[0])->isOn());
    // The group switches the first toggle off, and the panels follow the toggle that is now on.
    toggleOf(toggles[2])->set_isOn(true);
    EXPECT_EQ(shown(toggles), "001");
    EXPECT_FALSE(toggleOf(toggles[0])->isOn());
    lua.DoString("assert(tabs:GetCurSelectedIndex() == 2)");

    // The client's buttons: nothing is shown at Init; a press shows its panel.
    lua.DoString("tabs.tabType = TabType.UIButton");
    auto mine = makeTabs("U", [](Engine::GameObject& go) { go.AddComponent<Kiv::UIButton>(); });
    // Hidden by hand first, so that "000" after Init shows that Init opened none of them.
    for (const Tab& t : mine) t.panel->SetActive(false);
    lua.DoString("tabs:Init()");
    EXPECT_EQ(shown(mine), "000");
    mine[1].tab->GetComponentInChildren<Kiv::UIButton>()->Press();
    EXPECT_EQ(shown(mine), "010");

    // AddEntryAndBind hides the panel and binds at once.
    auto extraTab = UiObject("UTab3", root.get());
    UiObject("Btn", extraTab.get())->AddComponent<Kiv::UIButton>();
    auto extraPanel = UiObject("UPanel3", root.get());
    lua.SetGlobal("tab", extraTab);
    lua.SetGlobal("panel", extraPanel);
    // Init is not called again: the new entry takes index 3, after the three already there, and
    // its press works at once.
    lua.DoString("tabs:AddEntryAndBind(tab, panel)");
    EXPECT_FALSE(extraPanel->activeSelf());
    extraTab->GetComponentInChildren<Kiv::UIButton>()->Press();
    EXPECT_TRUE(extraPanel->activeSelf());
    lua.DoString("assert(tabs:GetCurSelectedIndex() == 3)");
}

TEST_F(CommonControls, ScalePulseAndTimerRunOnFrameTime) {
    auto target = UiObject("ImgArrow");
    auto pulse = UiObject("Pulse")->AddComponent<Kiv::UISpriteScale>();
    lua.SetGlobal("pulse", pulse);
    lua.SetGlobal("target", target);
    // The scaled object is the one in m_Obj, not the one the component sits on. Play without
    // arguments uses the default run, measured below as three pulses in one second.
    lua.DoString("pulse.m_Obj = target pulse:Play()");
    const double dt = 1.0 / 120;
    std::vector<float> scales;
    // The component disables itself when the run is over; the limit of 1000 samples keeps a run
    // that does not end from hanging the test.
    while (pulse->enabled() && scales.size() < 1000) {
        Frame(dt);
        // Sample i is the scale after i + 1 frames. scales[9] is therefore at 10/120 s, half of
        // the 1/6 s way down: 1 - 0.15 / 2 = 0.925.
        scales.push_back(target->transform()->localScale().x);
    }
    ASSERT_LT(scales.size(), 1000u);
    EXPECT_NEAR(scales.size(), 120, 1) << "one second";
    EXPECT_FLOAT_EQ(scales.back(), 1) << "back to the start scale";
    // Three pulses of 1/3 s: down to 0.85 by 1/6 s, back up by 1/3 s, and so on.
    EXPECT_NEAR(scales[9], 0.925f, 0.01f);
    // 19 frames are 0.158 s, one short of the low point, so the scale is about 0.8575; the
    // tolerance of 0.01 covers that missing frame.
    EXPECT_NEAR(scales[18], 0.85f, 0.01f);
    EXPECT_NEAR(scales[38], 1.0f, 0.01f);
    EXPECT_NEAR(scales[58], 0.85f, 0.01f);
    EXPECT_NEAR(*std::min_element(scales.begin(), scales.end()), 0.85f, 0.01f);
    EXPECT_FLOAT_EQ(target->transform()->localScale().z, 1);

    // No count: endless, held at the start scale, until stopped.
    lua.DoString("pulse:Play(0, 0.5)");
    // 200 frames are about 1.67 s, more than three times the 0.5 s run, so a run that was going to
    // end would have done so.
    for (int i = 0; i < 200; ++i) {
        Frame(dt);
        ASSERT_FLOAT_EQ(target->transform()->localScale().x, 1);
    }
    EXPECT_TRUE(pulse->enabled());
    // A count of 0 has set m_isForever by itself, and Stop is what ends such a run.
    lua.DoString("assert(pulse.m_isForever) pulse:Stop()");
    EXPECT_FALSE(pulse->enabled());

    // Forever with a rest between runs: 8 frames of run, 8 of rest, then the next run.
    lua.DoString("pulse.m_interval = 0.5 pulse:Play(2, 0.5) assert(not pulse.m_isForever)");
    // Set after Play, because Play with a count of 2 has just cleared it, as the assert above
    // shows.
    lua.DoString("pulse.m_isForever = true");
    // 0.0625 s is exact in binary, so eight frames make precisely the 0.5 s run. Two pulses in
    // that time last 0.25 s each, and the first frame is half of the 0.125 s way down, which gives
    // 0.925.
    Frame(0.0625);
    EXPECT_FLOAT_EQ(target->transform()->localScale().x, 0.925f);
    for (int i = 0; i < 7; ++i) Frame(0.0625);
    // The 0.5 s in m_interval is eight frames of rest at the start scale; the frame after them is
    // already the first of the next run.
    for (int i = 0; i < 8; ++i) {
        Frame(0.0625);
        ASSERT_FLOAT_EQ(target->transform()->localScale().x, 1) << "resting " << i;
    }
    Frame(0.0625);
    EXPECT_FLOAT_EQ(target->transform()->localScale().x, 0.925f) << "pulsing again";

    auto timer = UiObject("Timer")->AddComponent<Kiv::UITimer>();
    lua.SetGlobal("timer", timer);
    // onTimer counts its calls and its arguments, so the test sees both when it fires and that it
    // is passed nothing.
    lua.DoString(R"lua(
        ticks, argc = 0, -1
        timer.time = 2
        timer.onTimer = function(...) ticks = ticks + 1 argc = select("#", ...) end
    )lua");
    // 7 x 0.25 is 1.75 s, still short of the 2 s set above.
    for (int i = 0; i < 7; ++i) Frame(0.25);
    lua.DoString("assert(ticks == 0, ticks)");
    // This frame reaches 2 s and gives the first tick. The two after it tick as well: once its
    // time is up, the timer calls back on each frame until it is reset, so a callback meant to run
    // once must call ResetTimer.
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    lua.DoString("assert(ticks == 3 and argc == 0, ticks) timer:ResetTimer()");
    Frame(0.25);
    lua.DoString("assert(ticks == 3)");
}

TEST_F(CommonControls, LinesAreCopiesPlacedAndTurnedBetweenTheirPoints) {
    auto host = UiObject("PnlMap");
    auto templateGo = UiObject("ImgLine");
    // The template is 4 wide and 1 high. A line keeps the width and gets its length as height,
    // which is why its angle is measured from straight up.
    Engine::RectTransform::Of(templateGo.get())->set_sizeDelta({4, 1});
    auto image = templateGo->AddComponent<Engine::Image>();
    auto lines = host->AddComponent<Kiv::UILineUtil>();
    lua.SetGlobal("lines", lines);
    lua.SetGlobal("image", image);
    // Indexes count from 0, and an index equal to the list's size appends. With two entries, index
    // 3 is refused with a warning and index 2 is accepted. From Lua the list itself counts from 1,
    // so that third entry is posList[3].
    lua.DoString(R"lua(
        lines._image = image
        lines:ModifyLineByIndexAndPos(0, Vector3(0, 0, 0), Vector3(0, 10, 0))
        lines:ModifyLineByIndexAndPos(1, Vector3(10, 0, 5), Vector3(10, -10, 5))
        lines:ModifyLineByIndexAndPos(3, Vector3(0, 0, 0), Vector3(1, 1, 0))
        assert(#lines.posList == 2)
        lines:ModifyLineByIndexAndPos(2, Vector3(0, 0, 0), Vector3(10, 10, 0))
        assert(#lines.posList == 3 and lines.posList[3]._end.x == 10)
        lines._count = 5
        lines:RefreshList()
    )lua");
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "out of pos list"), 1);
    ASSERT_EQ(host->transform()->childCount(), 3) << "one copy per entry, not per count";
    struct Want {
        const char* name;
        float x, y, length, angle;
    };
    // The angle is the direction in degrees less 90. From (0,0) to (10,10) the direction is 45, so
    // the turn is -45, read as 315, and the length is the square root of 200, about 14.142.
    const Want wants[] = {
        {"0", 0, 0, 10, 0},         // straight up: 90 - 90
        {"1", 10, 0, 10, 180},      // straight down: -90 - 90
        {"2", 0, 0, 14.142f, 315},  // up-right: 45 - 90
    };
    for (int i = 0; i < 3; ++i) {
        auto* line = lines->GetLine(i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name(), wants[i].name);
        EXPECT_TRUE(line->activeSelf());
        EXPECT_FLOAT_EQ(line->transform()->localPosition().x, wants[i].x);
        EXPECT_FLOAT_EQ(line->transform()->localPosition().z, 0) << "z is ignored";
        const auto size = Engine::RectTransform::Of(line)->sizeDelta();
        EXPECT_FLOAT_EQ(size.x, 4) << "width kept";
        EXPECT_NEAR(size.y, wants[i].length, 1e-3);
        // Adding 360 before the remainder turns a negative reading such as -45 into 315, so either
        // form of the same angle passes.
        EXPECT_NEAR(std::fmod(line->transform()->localEulerAngles().z + 360, 360.0f),
                    wants[i].angle, 1e-3);
    }
    // A count below the number of lines hides the extra copies but keeps them, so GetLine still
    // finds them. ShowLine with an index that has no line does nothing.
    lua.DoString("lines._count = 1 lines:RefreshList() lines:ShowLine(7, true)");
    EXPECT_TRUE(lines->GetLine(0)->activeSelf());
    EXPECT_FALSE(lines->GetLine(1)->activeSelf());
    EXPECT_FALSE(lines->GetLine(2)->activeSelf());
    // A line beyond the count can still be shown by hand.
    lua.DoString("lines:ShowLine(2, true)");
    EXPECT_TRUE(lines->GetLine(2)->activeSelf());
}

TEST_F(CommonControls, StretchedGraphicSpansItsEndsInCanvasUnits) {
    // The screen size is static, so it is saved here and put back at the end for the tests that
    // follow.
    const int width = Engine::Screen::width(), height = Engine::Screen::height();
    auto cameraGo = Engine::GameObject::Create("UICam");
    cameraGo->set_tag("UICamera");
    auto camera = cameraGo->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    // Half the reference height of 720, so at 1280 x 720 one world unit covers one pixel.
    camera->orthographicSize = 360;
    auto canvas = UiObject("main_canvas");
    auto scaler = canvas->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    auto src = UiObject("Src", canvas.get());
    auto dest = UiObject("Dest", canvas.get());
    // Both ends have the same depth, so the distance comes from x and y alone: 30 across and 40 up
    // make 50.
    src->transform()->set_position({0, 0, 10});
    dest->transform()->set_position({30, 40, 10});
    auto bar = UiObject("Bar", canvas.get())->AddComponent<Kiv::UIGeometryGraphic>();
    Frame(0.02);
    EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 1) << "idle without its ends";
    // Both ends must be set before the graphic stretches; with neither, the frame above left its
    // scale at 1.
    bar->set_SrcTran(Engine::RectTransform::Of(src.get()));
    bar->set_DestTran(Engine::RectTransform::Of(dest.get()));
    // The same canvas length at two screen sizes: the scaler's factor undoes the pixels.
    for (int scale : {1, 2}) {
        Engine::Screen::SetResolution(1280 * scale, 720 * scale);
        Frame(0.02);
        // At twice the resolution the ends are 100 pixels apart and the scaler's factor is 2, so
        // the result is 50 both times.
        EXPECT_NEAR(bar->transform()->localScale().x, 50, 1e-2) << scale;
        EXPECT_NEAR(Engine::RectTransform::Of(bar->gameObject())->sizeDelta().y, 20, 1e-4);
        // The angle of the 30 by 40 slope, atan2(40, 30), about 53.13 degrees; it does not depend
        // on the resolution.
        EXPECT_NEAR(bar->transform()->localEulerAngles().z, 53.1301f, 1e-2);
    }
    bar->SetColor({1, 0, 0, 1});
    EXPECT_FLOAT_EQ(bar->color().g, 0);
    Engine::Screen::SetResolution(width, height);
}

}  // namespace
