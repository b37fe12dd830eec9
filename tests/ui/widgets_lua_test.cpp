// The small widgets as Lua scripts drive them on a stepped engine: fades and alpha, the image
// colour blend, the shake, sprite swaps by state, guide markers and the global click throttle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GuideInfo.h"
#include "ui/UIAlpha.h"
#include "ui/UIEventListenerManager.h"
#include "ui/UIFade.h"
#include "ui/UIInjuredFade.h"
#include "ui/UIShake.h"
#include "ui/UISpriteChange.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

// Adds clean-up of the clock hook and a shorthand for stepping to the shared Lua UI fixture. Each
// Frame call is one engine step of dt seconds, so the tests below choose their frame times to hit
// exact points of an effect.
struct WidgetsLua : KivTest::UiLuaFixture {
    void TearDown() override {
        // The throttle test installs a clock that captures one of its local variables by
        // reference. Clearing it here, before the base tears down, keeps later code from calling a
        // lambda whose variable is gone.
        Kiv::Util::host().now = nullptr;
        UiLuaFixture::TearDown();
    }
    void Frame(double dt) { engine.Step(dt); }
};

TEST_F(WidgetsLua, FadesRunTheirCourseOnFrameTimeAndReportTheEnd) {
    // A panel with an image and an inactive text below it: the alpha reaches both.
    auto panel = UiObject("PnlFade");
    auto image = UiObject("Img", panel.get())->AddComponent<Engine::Image>();
    auto textGo = UiObject("Txt", panel.get());
    auto text = textGo->AddComponent<Engine::Text>();
    // The text is switched off before the fade is added, so the later check on its alpha passes
    // only if inactive children are reached as well.
    textGo->SetActive(false);
    auto fade = panel->AddComponent<Kiv::UIFade>();
    lua.SetGlobal("fade", fade);
    lua.DoString(R"lua(
        ends = 0
        starts = 0
        fade.from = 0
        fade.to = 1
        fade.duration = 1
        fade.started = function() starts = starts + 1 end
        fade.finished = function() ends = ends + 1 end
        fade:StartFade(true)
    )lua");
    EXPECT_FLOAT_EQ(image->color().a, 0) << "the start value is shown at once";
    EXPECT_EQ(lua.GetGlobal<int>("starts"), 1);
    // Quarter seconds are exact in binary, so the four frames add up to exactly 1 s. After two of
    // them the alpha is 0 + (1 - 0) * 0.5 = 0.5, and the fourth lands on the duration without
    // rounding error.
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-5);
    EXPECT_NEAR(text->color().a, 0.5f, 1e-5);
    Frame(0.25);
    Frame(0.25);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 1);
    EXPECT_FALSE(fade->enabled()) << "idle once done";
    // One more frame after the end shows that the finished callback isn't called again.
    Frame(0.25);
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 1);

    struct Case {
        const char* name;
        float from, duration;
        // alpha right after StartFade, after one frame of 0.25 s, and ends by then
        float atStart, afterFrame;
        int endsAfterFrame;
    };
    const Case cases[] = {
        // No gradual part: nothing changes until the end, when `to` is set.
        {"negative from", -1, 0.5f, 1, 1, 0},
        // Zero duration: `to` at once, finished in the first frame.
        {"zero duration", 0, 0, 0.2f, 0.2f, 1},
    };
    // The rows share one panel and one fade, so the callbacks set by the first script stay in
    // place. They count in Lua globals, which is why resetting ends to 0 is enough for each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test never adds a UIAlpha itself; it's on the panel because of the fade. Setting it
        // to 1 gives every row the same start, and the negative row needs that: its alpha must
        // still be 1 after the start and after the first frame.
        panel->GetComponent<Kiv::UIAlpha>()->UpdateAlpha(1);
        lua.SetGlobal("from", c.from);
        lua.SetGlobal("duration", c.duration);
        lua.DoString(R"lua(
            ends = 0
            fade.from = from
            fade.duration = duration
            fade.to = 0.2
            fade:StartFade(true)
        )lua");
        EXPECT_NEAR(image->color().a, c.atStart, 1e-5);
        Frame(0.25);
        EXPECT_NEAR(image->color().a, c.afterFrame, 1e-5);
        EXPECT_EQ(lua.GetGlobal<int>("ends"), c.endsAfterFrame);
        // These two frames bring the total to 0.75 s, past the 0.5 s of the first row. For the
        // zero-duration row they're extra frames, in which the count must stay at 1.
        Frame(0.25);
        Frame(0.25);
        EXPECT_NEAR(image->color().a, 0.2f, 1e-5);
        EXPECT_EQ(lua.GetGlobal<int>("ends"), 1);
    }
}

TEST_F(WidgetsLua, AlphaSetFromLuaIsAppliedAtTheFixedStepAndNeverWhileLocked) {
    auto panel = UiObject("Pnl");
    auto image = UiObject("Img", panel.get())->AddComponent<Engine::Image>();
    auto alpha = panel->AddComponent<Kiv::UIAlpha>();
    lua.SetGlobal("alpha", alpha);
    // Assigning the property only records the value; the graphics keep their old alpha until a
    // fixed step runs. The test relies on a frame of 0.05 s being long enough to contain one.
    lua.DoString("alpha.alpha = 0.3");
    EXPECT_FLOAT_EQ(image->color().a, 1) << "not before the fixed step";
    Frame(0.05);
    EXPECT_FLOAT_EQ(image->color().a, 0.3f);

    lua.DoString("alpha:LockAlpha(true) alpha.alpha = 0.6");
    Frame(0.05);
    EXPECT_FLOAT_EQ(image->color().a, 0.3f);
    // Nothing is assigned here, yet 0.6 shows after the next step. A value written under the lock
    // is therefore held back and not dropped.
    lua.DoString("alpha:LockAlpha(false)");
    Frame(0.05);
    EXPECT_FLOAT_EQ(image->color().a, 0.6f);

    // A graphic added later is reached after InitAlpha.
    auto late = UiObject("Late", panel.get())->AddComponent<Engine::Image>();
    // UpdateAlpha works at once, with no frame in between, but only on the graphics already
    // gathered. The late image keeps its alpha of 1 until InitAlpha gathers them again.
    lua.DoString("alpha:UpdateAlpha(0.1)");
    EXPECT_FLOAT_EQ(late->color().a, 1);
    lua.DoString("alpha:InitAlpha() alpha:UpdateAlpha(0.1)");
    EXPECT_FLOAT_EQ(late->color().a, 0.1f);
}

TEST_F(WidgetsLua, InjuredFadeBlendsTheImageColourAndEnds) {
    auto go = UiObject("ImgHurt");
    auto image = go->AddComponent<Engine::Image>();
    auto fade = go->AddComponent<Kiv::UIInjuredFade>();
    lua.SetGlobal("fade", fade);
    lua.SetGlobal("image", image);
    Frame(0.1);  // a frame time for the immediate step
    // The first start has no target and must leave the effect idle. It must not call finished
    // either: the later check that ends is still 0 covers this call too.
    lua.DoString(R"lua(
        ends = 0
        fade.finished = function() ends = ends + 1 end
        fade.fromColor = Color(1, 0, 0, 1)
        fade.toColor = Color(0, 0, 1, 1)
        fade.duation = 1
        fade:StartPlayEffect()
        assert(not fade:IsPlayEffect(), "no target: nothing starts")
        fade.targetImage = image
        fade:StartPlayEffect()
        assert(fade:IsPlayEffect())
    )lua");
    // The immediate step has run one frame time of 0.1 s.
    EXPECT_NEAR(image->color().r, 0.9f, 1e-5);
    // The total is now 0.1 + 0.4 = 0.5 s of a 1 s blend, so red has fallen from 1 to 0.5 and blue
    // has risen from 0 to 0.5.
    Frame(0.4);
    EXPECT_NEAR(image->color().r, 0.5f, 1e-5);
    EXPECT_NEAR(image->color().b, 0.5f, 1e-5);
    // At 0.95 s the effect is still running. The next frame takes it to 1.05 s, past the end, and
    // blue must then be exactly 1, so the overshoot doesn't carry into the colour.
    Frame(0.45);
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 0);
    Frame(0.1);
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 1);
    EXPECT_FLOAT_EQ(image->color().b, 1);
    EXPECT_FALSE(fade->IsPlayEffect());

    // A zero duration shows the end colour and finishes within the start itself.
    lua.DoString(R"lua(
        fade.duation = 0
        fade:StartPlayEffect()
        assert(ends == 2, ends)
        assert(fade:GetSpeed() == 10000)
    )lua");
    // No frame is stepped between the script and these checks, so the end colour can only come
    // from the start call. GetSpeed gives the finite value 10000 for a zero duration.
    EXPECT_FLOAT_EQ(image->color().b, 1);
    EXPECT_FLOAT_EQ(image->color().r, 0);
}

// Turns an angle in the range 0 to 360 into a signed one, so a swing to either side of rest can be
// compared directly: 335 becomes -25, while 25 stays 25.
float ZAngle(const Engine::GameObject& go) {
    float z = go.transform()->eulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST_F(WidgetsLua, ShakeSwingsTwoBurstsAndPutsTheRotationBack) {
    auto target = UiObject("ImgBell");
    auto host = UiObject("Shake");
    auto shake = host->AddComponent<Kiv::UIShake>();
    lua.SetGlobal("shake", shake);
    lua.SetGlobal("bell", target);
    lua.DoString(R"lua(
        shake.m_shakeObj = bell
        assert(shake.m_speed == 300 and shake.m_angle == 50 and shake.m_times == 3)
        shake.m_isPlay = true
    )lua");
    const double dt = 1.0 / 60;  // 5 degrees a frame
    std::vector<float> angles;
    int frames = 0;
    // Records the angle after each step, including the one in which the shake disables itself. The
    // limit of 2000 frames turns a shake that never ends into a failed assertion instead of a
    // hang.
    do {
        Frame(dt);
        angles.push_back(ZAngle(*target));
    } while (shake->enabled() && ++frames < 2000);
    ASSERT_LT(frames, 2000) << "the shake stops by itself";
    EXPECT_NEAR(ZAngle(*target), 0, 1e-3) << "rotation restored";

    // Bursts are separated by a still stretch of the delay (0.3 s = 18 frames).
    int bottoms = 0, still = 0, longestStill = 0;
    float highest = -1000;
    // A bottom counts only on arrival, when the angle before it was higher, so -20, -25, -25, -20
    // adds one and not two. The test on i guards the look back at the previous angle.
    for (size_t i = 0; i < angles.size(); ++i) {
        const float a = angles[i];
        highest = std::max(highest, a);
        // Arrivals at the bottom of a swing (where it snaps to -25).
        bottoms += i > 0 && std::fabs(a + 25) < 1e-3 && angles[i - 1] > -25 + 1e-3;
        // Any movement resets the run. A swing that passes through 0 adds only a short run, so the
        // longest one is the pause between the bursts.
        still = std::fabs(a) < 1e-3 ? still + 1 : 0;
        longestStill = std::max(longestStill, still);
    }
    EXPECT_EQ(bottoms, 6) << "three full swings per burst, two bursts";
    // The 50 degrees are split evenly around rest, 25 to each side. At 5 degrees a frame the top
    // may be passed by one step, which gives 25 + 5 = 30.
    EXPECT_LE(highest, 30 + 1e-3);
    // One frame either way is allowed, because a sum of 1/60 s steps can reach 0.3 s slightly
    // early or late.
    EXPECT_GE(longestStill, 17);
    EXPECT_LE(longestStill, 19);

    // Disabling mid-shake stops it with the rotation back.
    lua.DoString("shake.m_isPlay = true");
    // The loop above ended with the component disabled, so it's enabled again for the second run.
    shake->set_enabled(true);  // as Util.SetUIShakeEnabled does
    Frame(dt);
    Frame(dt);
    EXPECT_GT(std::fabs(ZAngle(*target)), 1);
    // The rotation is checked without another frame, so disabling itself has to put it back.
    shake->set_enabled(false);
    EXPECT_NEAR(ZAngle(*target), 0, 1e-3);
}

TEST_F(WidgetsLua, SpriteSwapByStateAndGuideMarkersByName) {
    auto go = UiObject("ImgState");
    auto image = go->AddComponent<Engine::Image>();
    auto swap = go->AddComponent<Kiv::UISpriteChange>();
    auto normal = std::make_shared<Engine::Sprite>(), press = std::make_shared<Engine::Sprite>();
    swap->NormalSprite = normal;
    swap->PressSprite = press;
    lua.SetGlobal("swap", swap);
    struct Case {
        const char* script;
        std::shared_ptr<Engine::Sprite> shows;
    };
    // The order of the rows matters, since they act on the same image. The second and third expect
    // the press sprite left by the first, and the last shows that swapping still works after them.
    const Case cases[] = {
        {"swap:SetSprite(UISpriteState.Press)", press},
        {"swap:SetSprite(UISpriteState.HighLighted)", press},  // unset: unchanged
        {"swap:SetSprite(7)", press},                          // no such state
        {"swap:SetSprite(UISpriteState.Normal)", normal},
    };
    for (const Case& c : cases) {
        lua.DoString(c.script);
        EXPECT_EQ(image->sprite, c.shows) << c.script;
    }
    auto bare = UiObject("NoImage")->AddComponent<Kiv::UISpriteChange>();
    bare->SetSprite(0);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Error, "UISpriteSwap need Image Component"), 1);

    // Three near matches: the right name without the tag, the tag without a GuideInfo, and both
    // together. Only the last may be found.
    auto untagged = UiObject("BtnPlain");
    untagged->AddComponent<Kiv::GuideInfo>()->GuideName = "build";
    auto noScript = UiObject("BtnNoScript");
    noScript->set_tag("guide");
    auto marked = UiObject("BtnBuild");
    marked->set_tag("guide");
    marked->AddComponent<Kiv::GuideInfo>()->GuideName = "build";
    lua.SetGlobal("marked", marked);
    lua.DoString(R"lua(
        assert(GuideInfo.GetGuideGameObject("build") == marked)
        assert(GuideInfo.GetGuideGameObject("missing") == nil)
    )lua");
    // Both lookups in the script report the tagged object that has no GuideInfo, the successful
    // one too, hence a count of 2.
    EXPECT_EQ(log->Count(Kiv::LogLevel::Info, "加了guide tag，没有加脚步 BtnNoScript"), 2);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Info, "当前没有找到GameObject name=missing"), 1);
    // The untagged button with the same guide name is still active, so a null result also shows
    // that the name alone isn't enough.
    marked->SetActive(false);
    EXPECT_EQ(Kiv::GuideInfo::GetGuideGameObject("build"), nullptr) << "active objects only";
}

TEST_F(WidgetsLua, ClickThrottleAndTheCommonClickHook) {
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    // The lambda holds a reference, so adding to the local variable moves the manager's clock.
    // Between those additions time stands still.
    Kiv::Util::host().now = [&] { return now; };
    // With an interval of 0 a second click in the same instant is still refused, so some time must
    // pass after an accepted click. Long presses keep a time of their own and are accepted in that
    // same instant.
    lua.DoString(R"lua(
        mgr = UIEventListenerManager.Instance()
        assert(mgr == UIEventListenerManager.Instance() and mgr == UIEventListenerManager._instance)
        assert(mgr.clickTime == 0 and mgr.longTime == 0)
        assert(mgr:ClickResponse())
        assert(not mgr:ClickResponse(), "a second click in the same clock tick")
        assert(mgr:LongResponse(), "the kinds are apart")
        mgr.clickTime = 0.5
    )lua");
    auto* mgr = Kiv::UIEventListenerManager::InstanceIfAny();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject()->name(), "UIEventListenerManager");
    EXPECT_TRUE(mgr->gameObject()->scene() == engine.dontDestroyOnLoadScene());
    // Only 0.4 s of the 0.5 s have passed, so the click is refused. The refusal must not restart
    // the wait: 0.2 s later the total is 0.6 s and the click is accepted, whereas a restarted wait
    // would have reached only 0.2 s.
    now += std::chrono::milliseconds(400);
    EXPECT_FALSE(mgr->ClickResponse());
    now += std::chrono::milliseconds(200);
    EXPECT_TRUE(mgr->ClickResponse()) << "0.6 s after the last accepted click";
    EXPECT_FALSE(mgr->CanResponse(5)) << "no such kind";
    // The stopped clock gives both calls the same moment, so the two results differ by the unit
    // alone: seconds for true, milliseconds for false.
    EXPECT_DOUBLE_EQ(Kiv::UIEventListenerManager::GetTimeStamp(false),
                     Kiv::UIEventListenerManager::GetTimeStamp(true) * 1000);

    lua.DoString(R"lua(
        hooked = {}
        mgr.commonClickCallBack = function(go, data) hooked[#hooked + 1] = {go, data} end
        assert(mgr.commonClickCallBack)
    )lua");
    auto button = UiObject("BtnAny");
    Engine::PointerEventData data;
    data.position = {3, 4};
    mgr->commonClickCallBack(button.get(), &data);
    // A null event must reach the Lua function as nil, while the call itself is still recorded as
    // the second entry.
    mgr->commonClickCallBack(button.get(), nullptr);
    lua.SetGlobal("button", button);
    lua.DoString(R"lua(
        assert(#hooked == 2 and hooked[1][1] == button)
        assert(hooked[1][2].position.x == 3 and hooked[2][2] == nil)
        mgr:ClearCommonClickCallback()
        assert(not mgr.commonClickCallBack)
    )lua");
}

}  // namespace
