// The value animators as Lua scripts drive them on a stepped engine: the image flash, the
// counting number, the marquee, the countdown text with its fill, the material alpha fade, the
// tag-colour alpha and the unscaled clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ImageAlphaFade.h"
#include "ui/TimerOutCtr.h"
#include "ui/UIFadeTagColor.h"
#include "ui/UIMarquee.h"
#include "ui/UINumber.h"
#include "ui/UISpriteFlash.h"
#include "ui/UnScaledTime.h"
#include "util/Util.h"
#include "util/UtilHost.h"

void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

struct ValueAnimators : ::testing::Test {
    // The state outlives the engine, so components drop their Lua callbacks first.
    Engine::LuaState lua;
    Engine::Runtime engine;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
    }
    void TearDown() override {
        Kiv::Util::host().textWithoutLua = nullptr;
        Kiv::ImageAlphaFade::BattleDeltaTime() = nullptr;
        Engine::Debug::SetConsoleEcho(true);
    }
    std::shared_ptr<Engine::GameObject> UiObject(const std::string& name) {
        return Engine::RectTransform::CreateGameObject(name, nullptr);
    }
    void Frame(double dt) { engine.Step(dt); }
};

TEST_F(ValueAnimators, FlashCountsFramesNotSecondsAndRestsAtFullAlpha) {
    // The same flash at two frame rates takes the same number of frames.
    std::vector<size_t> framesTaken;
    for (double dt : {1.0 / 60, 0.5}) {
        SCOPED_TRACE(dt);
        auto target = UiObject("ImgFlash");
        auto image = target->AddComponent<Engine::Image>();
        auto flash = UiObject("Flash")->AddComponent<Kiv::UISpriteFlash>();
        lua.SetGlobal("flash", flash);
        lua.SetGlobal("target", target);
        lua.DoString(R"lua(
            assert(flash.m_times == 7 and math.abs(flash.m_speed - 0.05) < 1e-6)
            flash:Play()
        )lua");
        Frame(dt);
        EXPECT_FALSE(flash->enabled()) << "idle without an image";
        lua.DoString("flash.m_flashObj = target flash:Play()");
        std::vector<float> alphas;
        while (flash->enabled() && alphas.size() < 1000) {
            Frame(dt);
            alphas.push_back(image->color().a);
        }
        ASSERT_LT(alphas.size(), 1000u);
        EXPECT_FLOAT_EQ(alphas.back(), 1) << "ends at full alpha";
        int bottoms = 0;
        for (size_t i = 1; i + 1 < alphas.size(); ++i)
            bottoms += alphas[i] < alphas[i - 1] && alphas[i] < alphas[i + 1];
        EXPECT_EQ(bottoms, 7);
        // The turning frames show one step past the bounds.
        for (float a : alphas) {
            EXPECT_GE(a, 0.05f - 1e-4f);
            EXPECT_LE(a, 1.05f + 1e-4f);
        }
        framesTaken.push_back(alphas.size());
    }
    EXPECT_EQ(framesTaken[0], framesTaken[1]);
}

TEST_F(ValueAnimators, NumberCountsLinearlyThroughItsFormat) {
    auto go = UiObject("TxtGold");
    auto text = go->AddComponent<Engine::Text>();
    auto number = go->AddComponent<Kiv::UINumber>();
    lua.SetGlobal("number", number);
    struct Case {
        const char* name;
        int from, to;
        float runTime;
        const char* afterOneSecond;
        const char* atEnd;
    };
    const Case cases[] = {
        {"up", 0, 100, 2, "50", "100"},
        {"down", 100, 0, 2, "50", "0"},
        // Truncated toward zero: 1 s of 3 s over -10 is -3.33.
        {"negative, truncated", 0, -10, 3, "-3", "-10"},
        // Without a run time it ends on the number in the first frame.
        {"no run time", 5, 9, 0, "9", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lua.SetGlobal("from", c.from);
        lua.SetGlobal("to", c.to);
        lua.SetGlobal("runTime", c.runTime);
        lua.DoString(R"lua(
            number:SetBaseNumber(from, true)
            number:SetNumberAndRuntime(to, runTime)
        )lua");
        EXPECT_EQ(text->text(), std::to_string(c.from));
        Frame(0.5);
        Frame(0.5);
        EXPECT_EQ(text->text(), c.afterOneSecond);
        for (int i = 0; i < 5; ++i) Frame(0.5);
        EXPECT_EQ(text->text(), c.atEnd);
        EXPECT_FALSE(number->enabled()) << "idle once done";
    }

    lua.DoString(R"lua(
        number:SetFormatString("x{0} gold")
        number:SetBaseNumber(7, false)
    )lua");
    EXPECT_EQ(text->text(), "9") << "not shown without isUpdateUi";
    lua.DoString("number:DisplayNumber()");
    EXPECT_EQ(text->text(), "x7 gold");
    lua.DoString("number:SetNumberAndRuntime(1000, 10) number:Stop()");
    Frame(5);
    EXPECT_EQ(text->text(), "x7 gold") << "stopped";
}

TEST_F(ValueAnimators, MarqueePassesAndReportsItsEndOnce) {
    auto go = UiObject("TxtNotice");
    auto* rect = Engine::RectTransform::Of(go.get());
    auto marquee = go->AddComponent<Kiv::UIMarquee>();
    lua.SetGlobal("marquee", marquee);
    lua.DoString(R"lua(
        ends, endArgs = 0, -1
        marquee.onMarqueeEnd = function(...) ends = ends + 1 endArgs = select("#", ...) end
        marquee:StartMarquee(100, Vector2(0, 0), Vector2(100, 0), 2)
        assert(marquee.IsStartMarquee)
    )lua");
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        Frame(0.25);
        xs.push_back(rect->anchoredPosition().x);
    }
    // Each pass runs 0 -> 100 at 100 units a second; the frame after a pass shows the end
    // again and starts the next pass.
    const std::vector<float> expected = {25, 50, 75, 100, 100, 25, 50, 75, 100, 100, 100, 100};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-3) << i;
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 1);
    EXPECT_EQ(lua.GetGlobal<int>("endArgs"), 0) << "no arguments";
    EXPECT_FALSE(marquee->IsStartMarquee());

    // Equal ends: no distance to divide by; it sits on the end and counts a pass a frame.
    lua.DoString("marquee:StartMarquee(50, Vector2(7, 3), Vector2(7, 3), 3)");
    for (int i = 0; i < 3; ++i) {
        Frame(0.25);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 7);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 3);
    }
    EXPECT_EQ(lua.GetGlobal<int>("ends"), 2);
}

TEST_F(ValueAnimators, CountdownTextKeepsItsUnitBudgetAndTranslatesEachPattern) {
    // Marks each translated pattern so the test sees that every part went through it.
    Kiv::Util::host().textWithoutLua = [](const std::string& s) { return "<" + s + ">"; };
    auto go = UiObject("TxtTimer");
    auto text = go->AddComponent<Engine::Text>();
    auto timer = go->AddComponent<Kiv::TimerOutCtr>();
    lua.SetGlobal("timer", timer);
    lua.SetGlobal("label", text);
    lua.DoString(R"lua(
        timer.text = label
        timer.preText = "left "
        assert(timer.timePreText == "left ")
    )lua");
    struct Case {
        float remain;
        int limit;  // 0: never limited
        const char* shows;
    };
    const Case cases[] = {
        {90061.5f, 0, "left <1天><1小时><1分钟><1秒>"},
        {90061.5f, 2, "left <1天><1小时>"},
        {3605.5f, 2, "left <1小时><5秒>"},  // zero minutes use no budget
        {0.5f, 0, "left "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        lua.SetGlobal("remain", c.remain);
        lua.SetGlobal("limit", c.limit);
        // Frame time is 0 before the first frame, so the immediate step shows `remain` itself.
        lua.DoString(R"lua(
            if limit > 0 then timer:SetTimeStrLimit(limit) end
            timer:InitProgress(100000, remain)
        )lua");
        EXPECT_EQ(text->text(), c.shows);
    }

    // Translations with braces of their own (a second {n} field, a format, escapes) still
    // come out as Format writes them.
    Kiv::Util::host().textWithoutLua = [](const std::string& s) -> std::string {
        if (s == "{0}分钟") return "[{0}|{0}]";
        if (s == "{0}秒") return "{0:D2}{{s}}";
        return s;
    };
    auto other = UiObject("TxtTimer2");
    auto otherText = other->AddComponent<Engine::Text>();
    auto otherTimer = other->AddComponent<Kiv::TimerOutCtr>();
    otherTimer->set_text(otherText.get());
    otherTimer->InitProgress(100000, 65.5f);
    EXPECT_EQ(otherText->text(), "[1|1]05{s}");
}

TEST_F(ValueAnimators, CountdownFillsAndCallsBackOnceWhenTheTimeRunsOut) {
    auto go = UiObject("PnlTimer");
    auto image = UiObject("ImgFill")->AddComponent<Engine::Image>();
    auto timer = go->AddComponent<Kiv::TimerOutCtr>();
    lua.SetGlobal("timer", timer);
    lua.SetGlobal("fill", image);
    lua.SetGlobal("go", go);
    lua.DoString(R"lua(
        calls = {}
        timer.image = fill
        timer.CallBack = function(obj, data) calls[#calls + 1] = {obj, data} end
        assert(timer.CallBack)
    )lua");
    // Never given a time: one step in the first frame, the callback, then stopped.
    Frame(0.1);
    lua.DoString("assert(#calls == 1 and calls[1][1] == go and calls[1][2] == nil)");
    Frame(0.1);
    lua.DoString("assert(#calls == 1)");

    Frame(0);  // the step at once runs on the frame time of the moment
    lua.DoString("timer:InitProgress(4, 3)");
    Frame(1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f) << "the remaining share";
    lua.DoString("timer.ProgDirection = 2");
    Frame(1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f) << "the elapsed share";
    Frame(1);
    lua.DoString("assert(#calls == 2, #calls)");
    // Resting exactly at 0 (frames without time) does not call again.
    Frame(0);
    Frame(0);
    lua.DoString("assert(#calls == 2, #calls)");

    // A callback that gives a new time keeps the countdown running.
    lua.DoString(R"lua(
        timer.CallBack = function() calls[#calls + 1] = true if #calls == 3 then timer.TotalTime = 2 end end
        timer.TotalTime = 1
        assert(timer.TotalTime == 1)
    )lua");
    Frame(1);
    lua.DoString("assert(#calls == 3, #calls)");
    EXPECT_FLOAT_EQ(timer->TotalTime(), 2);
    Frame(1);
    Frame(1);
    lua.DoString("assert(#calls == 4, #calls)");

    // A zero total shows an empty fill rather than dividing by it.
    lua.DoString("timer:InitProgress(0, 5)");
    Frame(1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

TEST_F(ValueAnimators, MaterialAlphaFadesBackAndForthOnItsOwnMaterial) {
    EXPECT_EQ(Kiv::ImageAlphaFade::Get(nullptr), nullptr);
    EXPECT_EQ(Kiv::ImageAlphaFade::Get(Engine::GameObject::Create("Bare").get()), nullptr);

    auto shared = std::make_shared<Engine::Material>();
    shared->SetColor("_Color", {0.5f, 0.25f, 0.75f, 1});
    struct Case {
        bool linear;
        std::vector<float> alphas;  // each quarter second
    };
    const Case cases[] = {
        {true, {0.4f, 0.6f, 0.8f, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0.4f}},
        {false, {0.4f, 0.6f, 0.8f, 1, 0.4f, 0.6f, 0.8f, 1, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linear);
        auto go = Engine::GameObject::Create("Glow");
        auto renderer = go->AddComponent<Engine::MeshRenderer>();
        renderer->set_sharedMaterial(shared);
        auto fade = Kiv::ImageAlphaFade::Get(go.get());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(Kiv::ImageAlphaFade::Get(go.get()), fade) << "one per object";
        fade->MinAlpha = 0.2f;
        fade->IsLinear = c.linear;
        fade->set_enabled(false);
        fade->set_enabled(true);  // enabling takes the ends again
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            Frame(0.25);
            const auto color = renderer->material()->GetColor("_Color");
            EXPECT_NEAR(color[3], c.alphas[i], 1e-4) << i;
            EXPECT_FLOAT_EQ(color[1], 0.25f) << "the colour itself stays";
        }
        EXPECT_FLOAT_EQ(shared->GetColor("_Color")[3], 1) << "the shared material is untouched";
    }
}

TEST_F(ValueAnimators, MaterialAlphaFadeFollowsTheBattleClockNotTheFrame) {
    // Frames of 0.25 s while the battle clock is paused or runs at double speed.
    struct Case {
        float battleScale;
        std::vector<float> alphas;  // each frame, from 0.2 to 1 over one battle second
    };
    const Case cases[] = {{0, {0.2f, 0.2f, 0.2f}}, {2, {0.6f, 1, 0.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battleScale);
        Kiv::ImageAlphaFade::BattleDeltaTime() = [&c] {
            return Engine::Time::deltaTime() * c.battleScale;
        };
        auto go = Engine::GameObject::Create("Glow");
        auto renderer = go->AddComponent<Engine::MeshRenderer>();
        renderer->set_sharedMaterial(std::make_shared<Engine::Material>());
        renderer->sharedMaterial()->SetColor("_Color", {1, 1, 1, 1});
        auto fade = Kiv::ImageAlphaFade::Get(go.get());
        ASSERT_NE(fade, nullptr);
        fade->MinAlpha = 0.2f;
        fade->set_enabled(false);
        fade->set_enabled(true);  // takes the ends again, with the new MinAlpha
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            Frame(0.25);
            EXPECT_NEAR(renderer->material()->GetColor("_Color")[3], c.alphas[i], 1e-4) << i;
        }
    }
}

TEST_F(ValueAnimators, TagColourAlphaFollowsTheTextAlpha) {
    auto go = UiObject("TxtTagged");
    auto text = go->AddComponent<Engine::Text>();
    text->set_color({1, 1, 1, 0.4f});
    go->AddComponent<Kiv::UIFadeTagColor>();
    Frame(0.1);
    auto renderer = go->GetComponent<Engine::CanvasRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FLOAT_EQ(renderer->GetAlpha(), 0.4f);
    text->set_color({1, 0, 0, 0.9f});
    Frame(0.1);
    EXPECT_FLOAT_EQ(renderer->GetAlpha(), 0.9f);
    // Something else set the renderer's alpha: left alone until the text's alpha changes.
    renderer->SetAlpha(0.1f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(renderer->GetAlpha(), 0.1f);
}

TEST_F(ValueAnimators, UnscaledClockIgnoresTheTimeScaleAndClampsLongGaps) {
    double now = 100;
    Engine::Time::SetRealtimeClock([&] { return now; });
    Engine::Time::set_timeScale(0);
    auto* clock = Kiv::UnScaledTime::Instance();
    EXPECT_EQ(Kiv::UnScaledTime::Instance(), clock) << "one instance";
    EXPECT_EQ(clock->gameObject()->name(), "_UnScaledTime");
    EXPECT_TRUE(clock->gameObject()->scene() == engine.dontDestroyOnLoadScene());
    now += 0.25;
    Frame(0.25);
    EXPECT_FLOAT_EQ(Kiv::UnScaledTime::deltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Kiv::UnScaledTime::time(), 0.25f);
    now += 5;  // a long stall counts as one second
    Frame(5);
    EXPECT_FLOAT_EQ(Kiv::UnScaledTime::deltaTime(), 1);
    EXPECT_FLOAT_EQ(Kiv::UnScaledTime::time(), 5.25f);
    Engine::Time::set_timeScale(1);
    Engine::Time::SetRealtimeClock(nullptr);
}

}  // namespace
