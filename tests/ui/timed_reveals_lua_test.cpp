// Timed reveals on a stepped engine: the cycled reveal (appearance times, the cycle end at the
// sum of those times, repeats), the one-by-one reveal driven from Lua (its report, the partial
// and looping runs, the bad calls) and the sprite flipbook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/LuaScript.h"
#include "ui/UIDelayActive.h"
#include "ui/UIPlayAnimCtrl.h"
#include "ui/UIPlayFrame.h"

// Drives reveal components on a simulated clock and compares which objects or sprites show after
// given numbers of seconds. The fixture supplies a panel with three children and turns their
// active flags into a string such as "110", so a run reads as a timeline of strings. Components
// are set up before the first step, because auto-play begins with the stepping. The clock runs on
// through a test, so later runs are timed from a saved start. The bindings declared here have to
// be registered in the Lua state before a script touches a component.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using Engine::GameObject;

// Members are destroyed in reverse order, so the Lua state outlives the engine and the objects,
// whose components may still hold Lua functions.
struct TimedReveals : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<GameObject> panel = Engine::RectTransform::CreateGameObject("Panel");
    std::vector<std::shared_ptr<GameObject>> objs;
    double now = 0;

    // The objects start active, so a "000" later on proves that a component hid them.
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            objs.push_back(Engine::RectTransform::CreateGameObject("obj" + std::to_string(i),
                                                                   panel->transform()));
    }
    // Steps of a quarter second until `until` seconds since the first step.
    void RunTo(double until) {
        // The small tolerance keeps a rounding error in the sum from adding a step. A target
        // between two quarters is rounded up: 0.3 runs to 0.5.
        while (now + 1e-9 < until) {
            engine.Step(0.25);
            now += 0.25;
        }
    }
    // "1" for each shown object.
    std::string Shown() const {
        std::string s;
        for (auto& o : objs) s += o->activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(TimedReveals, CycledRevealRepeatsAfterTheSumOfItsAppearanceTimes) {
    auto ctrl = panel->AddComponent<Kiv::UIPlayAnimCtrl>();
    ctrl->_objList = objs;
    // These are gaps, not moments: the objects appear at 1, 2 and 3 s. The cycle ends at the sum
    // of those moments, 1 + 2 + 3 = 6 s, so the full set stays up for three seconds before the
    // second cycle hides it.
    ctrl->_time = {1, 1, 1};
    ctrl->_times = 2;
    ctrl->_isAutoPlay = true;
    // Seconds since the start and what shows then.
    const std::vector<std::pair<double, std::string>> timeline = {
        {0.25, "000"}, {0.75, "000"}, {1.0, "100"}, {2.0, "110"}, {3.0, "111"}, {5.75, "111"},
        {6.0, "000"},  {6.75, "000"}, {7.0, "100"}, {8.0, "110"}, {9.0, "111"}, {20.0, "111"}};
    for (const auto& [t, shown] : timeline) {
        RunTo(t);
        EXPECT_EQ(Shown(), shown) << "at " << t << " s";
    }
    // Two cycles of 6 s are over at 12 s, and the last one leaves its objects shown, hence "111"
    // still at 20 s.
    EXPECT_TRUE(ctrl->_isFinish);
    EXPECT_EQ(ctrl->_endTime, 6);
    EXPECT_EQ(ctrl->_totalTimes, (std::vector<float>{1, 2, 3}));

    // Stop rewinds the clock but leaves the objects; Play hides them and runs again.
    ctrl->Stop();
    EXPECT_EQ(Shown(), "111");
    ctrl->SetPlayForever(true);
    ctrl->Play();
    // No step lies between Play and this check, so the hiding has to happen inside the call.
    EXPECT_EQ(Shown(), "000");
    RunTo(now + 3);
    EXPECT_EQ(Shown(), "111");
    RunTo(now + 3);
    EXPECT_EQ(Shown(), "000") << "forever: the cycle starts over at 6 s";
    EXPECT_FALSE(ctrl->_isFinish);

    // The second call checks that destroying twice does no harm. The step of zero seconds gives
    // the engine a frame to complete the destruction without moving the clock.
    ctrl->Destroy();
    ctrl->Destroy();
    engine.Step(0);
    for (auto& o : objs) EXPECT_TRUE(o->IsDestroyed());
}

TEST_F(TimedReveals, CycledRevealWithoutObjectsOrNotAutoPlayingStaysIdle) {
    auto idle = panel->AddComponent<Kiv::UIPlayAnimCtrl>();
    idle->_objList = objs;
    idle->_time = {1, 1, 1};
    auto empty = objs[0]->AddComponent<Kiv::UIPlayAnimCtrl>();
    empty->_isAutoPlay = true;
    // Four seconds is short of the 6 s cycle end, so a finished flag here means that no run was
    // started.
    RunTo(4);
    EXPECT_EQ(Shown(), "111") << "not auto-playing: nothing hidden or shown";
    EXPECT_TRUE(idle->_isFinish);
    EXPECT_TRUE(empty->_isFinish);
}

// Watch installs a callback that counts reports in a global, which the test reads back from C++.
// Its assert turns an argument other than nil into a Lua error.
const char* kReport = R"(
    reports = 0
    function Watch(d)
        d:SetPlayMusicCallBack(function(go, data)
            assert(go == nil and data == nil)
            reports = reports + 1
        end)
    end
)";

TEST_F(TimedReveals, DelayedRevealShowsObjectsOneByOneAndReportsEachToLua) {
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_ui(lua);
    KivLuaBindings_ui(lua);
    KivTest::RunLua(lua, kReport);
    auto d = panel->AddComponent<Kiv::UIDelayActive>();
    d->ListObj = objs;
    d->ListDelayTime = {0.5, 0.25, 0.25};
    lua.SetGlobal("reveal", d);
    // Lua counts from 1, so ListDelayTime[1] is the first delay, 0.5 s. Play(2) limits the run to
    // the first two objects, due at 0.5 and 0.5 + 0.25 = 0.75 s; the third stays hidden.
    KivTest::RunLua(lua, R"(
        Watch(reveal)
        assert(#reveal.ListObj == 3 and reveal.ListDelayTime[1] == 0.5)
        reveal:Play(2)
    )");
    EXPECT_EQ(Shown(), "000");
    const std::vector<std::pair<double, std::string>> timeline = {
        {0.25, "000"}, {0.5, "100"}, {0.75, "110"}, {2.0, "110"}};
    for (const auto& [t, shown] : timeline) {
        RunTo(t);
        EXPECT_EQ(Shown(), shown) << "at " << t << " s";
    }
    EXPECT_TRUE(d->_isFinish);
    EXPECT_EQ(lua.GetGlobal<int>("reports"), 2);

    // Looping over all objects: after the last one the run starts over, hidden.
    KivTest::RunLua(lua, "reveal.Loop = true reveal:Play(-1)");
    const double t0 = now;
    // The third object appears at 1.0 s and the restart hides them one step later, at 1.25 s. The
    // first delay then counts from there: 1.25 + 0.5 = 1.75 s.
    const std::vector<std::pair<double, std::string>> loop = {
        {0.5, "100"}, {1.0, "111"}, {1.25, "000"}, {1.75, "100"}};
    for (const auto& [t, shown] : loop) {
        RunTo(t0 + t);
        EXPECT_EQ(Shown(), shown) << "at " << t << " s of the loop";
    }
    // Two reports from the partial run, three from the full pass and one from the restarted pass
    // make six; hiding adds none.
    EXPECT_EQ(lua.GetGlobal<int>("reports"), 6);

    KivTest::RunLua(lua, "reveal:Hide()");
    EXPECT_EQ(Shown(), "000");
    // Two seconds is longer than the first delay, so a loop still running would have shown
    // something by now.
    RunTo(now + 2);
    EXPECT_EQ(Shown(), "000");

    // More objects than there are, or no delays, is an error to the caller.
    EXPECT_NE(KivTest::LuaErrorOf(lua, "reveal:Play(4)"), "");
    // This valid run is under way when the delays are cleared. With them it would have shown all
    // three objects after 0.5 + 0.25 + 0.25 = 1 s.
    KivTest::RunLua(lua, "reveal:Play(3)");
    d->ListDelayTime.clear();
    EXPECT_NE(KivTest::LuaErrorOf(lua, "reveal:Play(-1)"), "");
    RunTo(now + 1);
    EXPECT_EQ(Shown(), "000");
}

TEST_F(TimedReveals, AutoPlayingRevealStartsWithItsObject) {
    auto d = panel->AddComponent<Kiv::UIDelayActive>();
    d->ListObj = objs;
    d->ListDelayTime = {0.25, 0.25, 0.25};
    d->IsAutoPlay = true;
    // One step is enough for the first object: the step that starts the component also counts
    // towards its delay.
    RunTo(0.25);
    EXPECT_EQ(Shown(), "100");
    RunTo(1);
    EXPECT_EQ(Shown(), "111");
}

TEST_F(TimedReveals, FlipbookShowsEachSpriteOneDelayApart) {
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    for (int i = 0; i < 3; ++i) sprites.push_back(std::make_shared<Engine::Sprite>());
    struct Case {
        bool loop;
        std::vector<std::pair<double, int>> timeline;  // seconds, sprite shown (-1: none)
    };
    // Sprites come half a second apart, the first after a full delay. When looping, the first
    // returns at 2.0 s, one ordinary delay after the last at 1.5 s.
    const Case cases[] = {
        {false, {{0.25, -1}, {0.5, 0}, {1.0, 1}, {1.25, 1}, {1.5, 2}, {4.0, 2}}},
        {true, {{0.5, 0}, {1.5, 2}, {2.0, 0}, {2.5, 1}}},
    };
    for (const Case& c : cases) {
        auto go = Engine::RectTransform::CreateGameObject("Flip");
        auto image = go->AddComponent<Engine::Image>();
        auto flip = go->AddComponent<Kiv::UIPlayFrame>();
        flip->Sprits = sprites;
        flip->Loop = c.loop;
        flip->IsAutoPlay = true;
        // The second case starts where the first left the clock, so its times are offset.
        const double t0 = now;
        for (const auto& [t, index] : c.timeline) {
            RunTo(t0 + t);
            EXPECT_EQ(image->sprite, index < 0 ? nullptr : sprites[size_t(index)])
                << "loop " << c.loop << " at " << t << " s";
        }
        EXPECT_EQ(flip->_isFinish, !c.loop);
    }

    // Without an image the flipbook stays finished, also when played.
    auto bare = panel->AddComponent<Kiv::UIPlayFrame>();
    bare->Sprits = sprites;
    bare->IsAutoPlay = true;
    RunTo(now + 1);
    bare->Play();
    EXPECT_TRUE(bare->_isFinish);
}

}  // namespace
