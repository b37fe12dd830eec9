// The progress bars as Lua scripts drive them on a stepped engine: the countdown bar, the
// stepped and timed runs with wraps, the sliding bar and the sector mask.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CircleProgress.h"
#include "ui/UIProgress.h"
#include "ui/UIProgressAnimation.h"
#include "ui/UIProgressAnimationExtra.h"
#include "ui/UISmoothProgress.h"

// Tests five progress bar components by driving them from Lua and C++ while the engine is stepped
// by hand, so frame times are exact and fills can be compared with worked values. A test builds
// the objects, adds the component, publishes it as a Lua global and starts a run, then steps
// frames and reads the fill, text, position or texture back in C++. Events travel the other way:
// Lua callbacks write into script tables that later scripts assert on. Both binding functions have
// to run on the Lua state before a script uses a component.
void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

// GoogleTest constructs a new fixture for each test, so script globals such as bar or events do
// not carry over from one test to the next.
struct ProgressBars : ::testing::Test {
    // The state outlives the engine, so components drop their Lua callbacks first.
    Engine::LuaState lua;
    // Members are destroyed in reverse order of declaration, so this has to stay below lua for the
    // engine to go first.
    Engine::Runtime engine;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
    }
    // The echo switch is static and outlives the fixture, so it is turned back on for whatever
    // test runs next.
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
    // Without a parent the object is created with a null parent transform.
    std::shared_ptr<Engine::GameObject> UiObject(const std::string& name,
                                                 Engine::GameObject* parent = nullptr) {
        return Engine::RectTransform::CreateGameObject(name,
                                                       parent ? parent->transform() : nullptr);
    }
    void Frame(double dt) { engine.Step(dt); }
};

TEST_F(ProgressBars, CountdownBarIsFullInTheFrameTheTimeRunsOut) {
    auto bar = UiObject("PnlBuild");
    // The bar is never handed its fill or its text; it finds them through the child names, so
    // renaming "ProgBar" or "TxtTime" here would break the test.
    auto fill = UiObject("ProgBar", bar.get())->AddComponent<Engine::Image>();
    auto text = UiObject("TxtTime", bar.get())->AddComponent<Engine::Text>();
    auto progress = bar->AddComponent<Kiv::UIProgress>();
    // The arguments are the total and the time left: 100 s with 40 s left means 60 s have passed,
    // a fill of 60 / 100 = 0.6.
    lua.SetGlobal("progress", progress);
    lua.SetGlobal("bar", bar);
    lua.DoString(R"lua(
        done = {}
        progress.CallBack = function(go, data) done[#done + 1] = {go, data} end
        progress:InitUIProgress(100, 40)
        assert(progress.TotalTime == 100 and not progress.IsFinish)
    )lua");
    EXPECT_NEAR(fill->fillAmount(), 0.6f, 1e-6) << "the elapsed share at once";
    // 30 s more bring the elapsed time to 90 of 100 s, so the bar stands near 0.9 and the callback
    // must still be silent.
    for (int i = 0; i < 3; ++i) Frame(10);
    EXPECT_EQ(text->text(), "11秒") << "10 s left reads as the whole part plus one";
    EXPECT_LT(fill->fillAmount(), 1);
    lua.DoString("assert(#done == 0)");

    // Given less time now, it keeps its fill and still ends full on the new end. (Its step at
    // once runs on the frame time of the moment, none here.)
    Frame(0);
    // The plain share for 5 s left would be 0.95, but the bar stays where it was and spreads the
    // rest over the new time.
    lua.DoString("progress:InitUIProgress(100, 5)");
    const float kept = fill->fillAmount();
    EXPECT_GT(kept, 0.85f);
    Frame(2.5);
    // Half of the 5 s covers half of the remaining way: from 0.9 that is 0.9 + 0.1 / 2 = 0.95.
    EXPECT_NEAR(fill->fillAmount(), kept + (1 - kept) / 2, 1e-4);
    Frame(2.5);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
    // The callback gets the bar's game object and, as no data was given, nil.
    lua.DoString(R"lua(
        assert(progress.IsFinish)
        assert(#done == 1 and done[1][1] == bar and done[1][2] == nil)
    )lua");
    // One frame past the end shows that the callback fires once per run, not once per frame while
    // finished.
    Frame(1);
    lua.DoString("assert(#done == 1)");

    // The time text: hours and minutes only when there are some.
    struct Case {
        float seconds;
        const char* shows;
    };
    // 3725.5 s is 1 h, 2 min and 5.5 s, and the seconds read 5 + 1 = 6. Seconds of exactly 0 are
    // not raised, so 60 gives 0秒 after the minute.
    const Case cases[] = {{3725.5f, "1小时2分钟6秒"}, {30, "31秒"}, {60, "1分钟0秒"}, {0, "0秒"}};
    for (const Case& c : cases) {
        std::string out;
        Kiv::UIProgress::TimeString(c.seconds, out);
        EXPECT_EQ(out, c.shows) << c.seconds;
    }

    // No "ProgBar": finished from the start, and nothing moves; a zero total is no division.
    auto bare = UiObject("PnlBare");
    auto idle = bare->AddComponent<Kiv::UIProgress>();
    EXPECT_TRUE(idle->IsFinish());
    auto zeroBar = UiObject("PnlZero");
    auto zeroFill = UiObject("ProgBar", zeroBar.get())->AddComponent<Engine::Image>();
    auto zero = zeroBar->AddComponent<Kiv::UIProgress>();
    zero->InitUIProgress(0, 0);
    Frame(1);
    // A 0 / 0 share would be NaN, which fails this comparison.
    EXPECT_FLOAT_EQ(zero->savedPercent(), 0);
    EXPECT_FALSE(zero->IsFinish());
}

TEST_F(ProgressBars, SteppedRunWrapsThroughFullOrRunsDown) {
    auto go = UiObject("ImgExp");
    auto fill = go->AddComponent<Engine::Image>();
    auto level = UiObject("TxtLevel")->AddComponent<Engine::Text>();
    level->set_text("9");
    auto bar = go->AddComponent<Kiv::UIProgressAnimation>();
    lua.SetGlobal("bar", bar);
    lua.SetGlobal("level", level);
    // select("#", ...) counts the arguments actually passed, so "filled0" and "end0" prove that
    // those callbacks get none, not even a nil.
    lua.DoString(R"lua(
        events = {}
        bar:SetTextTrans(level)
        bar:SetUpdateCallback(function(f) events[#events + 1] = f end)
        bar:SetFilledCallback(function(...) events[#events + 1] = "filled" .. select("#", ...) end)
        bar:SetEndCallback(function(...) events[#events + 1] = "end" .. select("#", ...) end)
        bar:SetSpeed(0.25)
        bar:SetBaseNumber(0.5, true)
        bar:SetProgressBar(0.25, 0, false, false)
    )lua");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    std::vector<float> fills;
    // The cap of 20 frames turns a bar that never stops into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 20 && bar->isRunning(); ++i) {
        Frame(0.02);
        fills.push_back(fill->fillAmount());
    }
    EXPECT_FALSE(bar->isRunning());
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    EXPECT_EQ(level->text(), "10") << "one wrap, one level";
    // 0.75, 1 (wraps to 0), 0.25 (the end).
    const std::vector<float> expected = {0.75f, 0, 0.25f};
    ASSERT_EQ(fills.size(), expected.size());
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], expected[i], 1e-5) << i;
    // The order matters to scripts: the filled and end callbacks come before the update callback
    // of the same frame, which reports the fill after the wrap. SetBaseNumber adds no event,
    // though the update callback was already set.
    lua.DoString(R"lua(
        local want = {0.75, "filled0", 0, "end0", 0.25}
        assert(#events == #want, #events)
        for i, w in ipairs(want) do
            if type(w) == "number" then
                assert(math.abs(events[i] - w) < 1e-5, i)
            else
                assert(events[i] == w, events[i])
            end
        end
    )lua");

    // Downwards with isDir: no wrap, stops on the target.
    lua.DoString(R"lua(
        events = {}
        bar:SetBaseNumber(0.75, true)
        bar:SetProgressBar(0.5, 0, true, false)
    )lua");
    for (int i = 0; i < 10 && bar->isRunning(); ++i) Frame(0.02);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_EQ(level->text(), "10");
    EXPECT_EQ(bar->times(), 0);

    // A level text that is not a number stays as it is while the wraps go on; a speed of 0 is
    // the least speed.
    level->set_text("Lv.3");
    // The target is above the start, so only the wrap count of 1 sends this run through full and
    // gives the level text a chance to change.
    lua.DoString(R"lua(
        bar:SetBaseNumber(0.75, true)
        bar:SetProgressBar(0.875, 1, false, false)
    )lua");
    for (int i = 0; i < 40 && bar->isRunning(); ++i) Frame(0.02);
    EXPECT_FALSE(bar->isRunning());
    EXPECT_EQ(level->text(), "Lv.3");
    // With a step of 0 the bar would never reach its target; the least speed keeps such a run
    // moving.
    lua.DoString(
        "bar:SetSpeed(0) bar:SetBaseNumber(0, true) bar:SetProgressBar(0.002, 0, false, false)");
    Frame(0.02);
    EXPECT_NEAR(fill->fillAmount(), Kiv::UIProgressAnimation::MINSPEED, 1e-6);
    lua.DoString("bar:Stop()");
    // The fill still equals a single step, so no further step was taken after Stop.
    Frame(0.02);
    EXPECT_NEAR(fill->fillAmount(), Kiv::UIProgressAnimation::MINSPEED, 1e-6);
}

TEST_F(ProgressBars, TimedRunPassesThroughFullOnTheWayToItsValue) {
    auto go = UiObject("ImgStar");
    auto fill = go->AddComponent<Engine::Image>();
    auto bar = go->AddComponent<Kiv::UIProgressAnimationExtra>();
    // New: not finished, so its first (default one-second) run shows 0 every frame.
    fill->set_fillAmount(0.7f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
    // 0.25 + 1 s exceeds the default one second, which ends the first run.
    Frame(1);
    EXPECT_TRUE(bar->isFinish());

    lua.SetGlobal("bar", bar);
    // The arguments are value, wraps and seconds. From 0.5 through one wrap back to 0.5 is a way
    // of 1 in 2 s, so each half second adds 0.25, and full shows as 0.
    lua.DoString("bar:SetBaseValue(0.5) bar:SetNewValue(0.5, 1, 2)");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    const float expected[] = {0.75f, 0, 0.25f, 0.5f};  // each half second
    for (float e : expected) {
        Frame(0.5);
        EXPECT_NEAR(fill->fillAmount(), e, 1e-5);
    }
    EXPECT_TRUE(bar->isFinish());

    // Pause holds the fill; a later value goes on from the same start and time.
    lua.DoString("bar:SetBaseValue(0) bar:SetNewValue(0.8, 0, 2)");
    // 0.8 in 2 s is 0.4 per second, hence 0.2 after half a second.
    Frame(0.5);
    EXPECT_NEAR(fill->fillAmount(), 0.2f, 1e-5);
    lua.DoString("bar:Pause()");
    Frame(0.5);
    EXPECT_NEAR(fill->fillAmount(), 0.2f, 1e-5);
    // A duration of 0 keeps the earlier 2 s, and the call also ends the pause. The paused half
    // second is not counted: 1 s of running gives 0.4, where counting it would give 0.6.
    lua.DoString("bar:SetNewValue(0.8, 0, 0)");
    Frame(0.5);
    EXPECT_NEAR(fill->fillAmount(), 0.4f, 1e-5);
    // Stop ends the run at its value without touching the fill.
    lua.DoString("bar:Stop()");
    Frame(0.5);
    EXPECT_NEAR(fill->fillAmount(), 0.4f, 1e-5);
    // The value jumps to the target while the image stays at 0.4, so the two differ after Stop.
    EXPECT_FLOAT_EQ(bar->current(), 0.8f);
}

TEST_F(ProgressBars, SlidingBarMovesItsChildAndLandsExactlyOnTheTarget) {
    auto go = UiObject("PnlHp");
    Engine::RectTransform::Of(go.get())->set_sizeDelta({200, 20});
    auto child = UiObject("ImgHp", go.get());
    auto bar = go->AddComponent<Kiv::UISmoothProgress>();
    EXPECT_FALSE(bar->enabled()) << "no child to slide yet";
    lua.SetGlobal("bar", bar);
    lua.SetGlobal("child", child->transform());
    lua.DoString(R"lua(
        bar._progress = child
    )lua");
    // The component switched itself off for lack of a child, so it has to be enabled by hand once
    // _progress is set.
    bar->set_enabled(true);
    lua.DoString("bar.fillAmount = 0.9 bar:SetAnimationMove(0.3)");
    ASSERT_TRUE(bar->enabled());
    std::vector<float> xs;
    // The way from 0.9 to 0.3 takes 0.6 / 0.02 = 30 frames; the other ten show that the bar stays
    // on its target.
    for (int i = 0; i < 40; ++i) {
        Frame(0.02);
        xs.push_back(child->transform()->localPosition().x);
    }
    // The child is shifted by the missing share of the width: at 0.88 that is 200 * -0.12 = -24.
    EXPECT_NEAR(xs[0], 200 * (0.88f - 1), 1e-3) << "0.02 per frame";
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.3f) << "exactly on the target";
    EXPECT_NEAR(xs.back(), 200 * (0.3f - 1), 1e-3);
    EXPECT_FALSE(bar->isAnimation());

    // Set directly, vertical and the other way: offset along y by the height.
    lua.DoString("bar._isHorizontal = false bar._isNegative = true bar.fillAmount = 0.25");
    Frame(0.02);
    const auto p = child->transform()->localPosition();
    // The missing share is 0.75 of the height 20, so 15, and _isNegative turns the offset
    // positive.
    EXPECT_FLOAT_EQ(p.y, 20 * 0.75f);
    EXPECT_FLOAT_EQ(p.z, 0);
}

TEST_F(ProgressBars, SectorMaskShowsTheRangeClockwiseFromTwelve) {
    // The test never passes this shader on, yet the component's material must end up with this
    // very object, so it is created first.
    auto shader = std::make_shared<Engine::Shader>("B3/CircleProgress");
    auto go = Engine::GameObject::Create("CircleCd");
    auto renderer = go->AddComponent<Engine::MeshRenderer>();
    auto material = std::make_shared<Engine::Material>();
    // An 8 x 8 main texture, opaque except one transparent corner pixel.
    auto main = std::make_shared<Engine::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) main->SetPixel(x, y, 0x336699ff);
    // Colours are packed as RGBA with alpha in the lowest byte, so only the alpha differs from the
    // other pixels.
    main->SetPixel(7, 0, 0x33669900);
    material->set_mainTexture(main);
    renderer->set_sharedMaterial(material);
    // Switched off on purpose, to show that adding the component turns the renderer on.
    renderer->set_enabled(false);
    auto circle = go->AddComponent<Kiv::CircleProgress>();
    auto own = renderer->material();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(own->shader, shader);
    auto mask = circle->maskTexture();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(own->textures["_Mask"], mask);
    EXPECT_EQ(mask->filterMode, Engine::FilterMode::Point);
    EXPECT_EQ(mask->wrapMode, Engine::TextureWrapMode::Clamp);
    EXPECT_EQ(mask->GetPixel(0, 0), 0xff0000ffu) << "red is the main alpha";
    // The top byte is red, which carries the main texture's alpha; the mask's own alpha, in the
    // lowest byte, carries the sector.
    EXPECT_EQ(mask->GetPixel(7, 0) >> 24, 0u) << "transparent in the main texture";

    lua.SetGlobal("circle", circle);
    lua.DoString(R"lua(
        assert(circle:GetWidth() == 8 and circle:GetHeight() == 8)
        assert(circle.direction == ProgressDirection.Vertical)
        circle:SetMaskStart(0, 90)
        circle:UpdateTexture()
    )lua");
    // Rows from the top: the upper right quarter (12 to 3 o'clock) is visible.
    auto visible = [&](int x, int row) { return (mask->GetPixel(x, row) & 0xff) == 0xff; };
    EXPECT_TRUE(visible(6, 1));   // upper right
    EXPECT_FALSE(visible(1, 1));  // upper left
    EXPECT_FALSE(visible(6, 6));  // lower right
    EXPECT_FALSE(visible(1, 6));  // lower left
    int shown = 0;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) shown += visible(x, row);
    // A plain quarter of 8 x 8 would be 16 pixels. The exact count, 3 * 4 = 12, pins down how
    // pixels on the sector's edges are treated.
    EXPECT_EQ(shown, 12) << "three columns right of the centre line, four rows from the middle up";
    // Shifting out the alpha leaves the colour bytes, which the sector update must not touch.
    EXPECT_EQ(mask->GetPixel(6, 1) >> 8, 0xff0000u) << "the colour stays";

    // 180 to 360 degrees is the left half. The upper right pixel must go dark again, so a new
    // range replaces the old one instead of adding to it.
    lua.DoString("circle:SetMaskStart(180, 360) circle:UpdateTexture() circle:SetColor(1, 0.5, 0)");
    EXPECT_TRUE(visible(1, 6));
    EXPECT_TRUE(visible(1, 1));
    EXPECT_FALSE(visible(6, 1));
    EXPECT_EQ(own->GetColor("_Color")[1], 0.5f);

    // The test adds no mesh filter itself; the component has to supply both the filter and its
    // quad.
    auto* filter = go->GetComponent<Engine::MeshFilter>().get();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->sharedMesh, nullptr);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 4u);
    EXPECT_EQ(filter->sharedMesh->vertices[2], Engine::Vector3(1, 1, 0)) << "upright quad";
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(filter->sharedMesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
}

}  // namespace
