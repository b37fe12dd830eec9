// The one-shot UI effects and clip-event relays as Lua drives them on a stepped engine: the fly
// and scale tweens with their end callbacks, the shuttle loop and the relays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "ui/LotteryAnimor.h"
#include "ui/PostBackEffect.h"
#include "ui/UIFlyEffect.h"
#include "ui/UIPigmyBoxGame.h"
#include "ui/UIScaleEffect.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"

namespace {

// Starts each effect from Lua or C++, advances time in fixed steps and checks the transforms, the
// active children and the values the Lua callbacks leave in globals. Callbacks are assigned before
// the effect plays or the event is sent, and step counts are chosen to fall clearly before or
// after an end. Destroying a component must also release its callback, which the tests check by
// playing on or by reading the fields afterwards.
struct OneShotEffects : KivTest::UiLuaFixture {
    void Steps(int n, double dt) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// Both tweens last 0.5 s: three steps of 0.1 s leave them running, and four more bring the total
// to 0.7 s, past the end.
TEST_F(OneShotEffects, FlyAndScaleReachTheirTargetsAndReportOnce) {
    auto flyGo = Engine::RectTransform::CreateGameObject("Fly");
    auto fly = flyGo->AddComponent<Kiv::UIFlyEffect>();
    auto scaleGo = Engine::RectTransform::CreateGameObject("Scale");
    auto scale = scaleGo->AddComponent<Kiv::UIScaleEffect>();
    lua.SetGlobal("fly", fly);
    lua.SetGlobal("scale", scale);
    // In the fly callback, select('#', ...) counts the arguments including nils, so 0 means that
    // nothing at all was passed.
    lua.DoString(R"lua(
        flown, scaled = 0, 0
        fly.duration = 0.5
        fly.targetPos = Vector3(100, 50, 0)
        fly.finishCallback = function(...) flown = flown + 1; flyArgs = select('#', ...) end
        fly:Play()
        scale.duration = 0.5
        scale.startScale = Vector3(2, 2, 2)
        scale.targetScale = Vector3(1, 1, 1)
        scale.finishCallback = function() scaled = scaled + 1 end
        scale:Play()
    )lua");
    // Read before the first step, so Play itself must have applied startScale.
    EXPECT_FLOAT_EQ(scaleGo->transform()->localScale().x, 2) << "the start is set at once";
    Steps(3, 0.1);
    EXPECT_EQ(lua.GetGlobal<int>("flown"), 0);
    Steps(4, 0.1);
    EXPECT_EQ(lua.GetGlobal<int>("flown"), 1);
    EXPECT_EQ(lua.GetGlobal<int>("flyArgs"), 0) << "an empty argument list";
    EXPECT_EQ(lua.GetGlobal<int>("scaled"), 1);
    auto* rt = Engine::RectTransform::Of(flyGo.get());
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 50);
    EXPECT_FLOAT_EQ(scaleGo->transform()->localScale().x, 1);
    // Five more steps bring the total to 1.2 s, enough for a tween that restarted to report a
    // second time.
    Steps(5, 0.1);
    EXPECT_EQ(lua.GetGlobal<int>("flown"), 1) << "once";

    // A destroyed effect drops its callback; its tween ends without reaching Lua.
    fly->Play();
    // Only the component is destroyed; its object stays, so the tween started by Play can run out.
    // The 0.8 s that follow cover its 0.5 s.
    Engine::DestroyImmediate(fly.get());
    Steps(8, 0.1);
    EXPECT_EQ(lua.GetGlobal<int>("flown"), 1);
}

// The two named children mark the phase: Moving is active on the way, Arrived during the hold. A
// full cycle takes 0.6 s, and two of them show that the loop repeats.
TEST_F(OneShotEffects, TheShuttleMovesHoldsAndJumpsBackForever) {
    auto go = Engine::RectTransform::CreateGameObject("Arrow");
    // Placed before the tween starts, because the shuttle takes its start from here: fromPos.x is
    // 10.
    go->transform()->set_position({10, 20, 0});
    auto before = Engine::RectTransform::CreateGameObject("Moving", go->transform());
    auto after = Engine::RectTransform::CreateGameObject("Arrived", go->transform());
    auto shuttle = go->AddComponent<Kiv::PostBackEffect>();
    lua.SetGlobal("shuttle", shuttle);
    // The arguments are the target, the moving time, the holding time and the names of the
    // children for each phase.
    lua.DoString("shuttle:TweenToScreenPoint(Vector3(300, 200, 0), 0.4, 0.2, 'Moving', 'Arrived')");
    EXPECT_TRUE(before->activeSelf());
    EXPECT_FALSE(after->activeSelf());
    EXPECT_FLOAT_EQ(shuttle->fromPos.x, 10);
    // Each cycle: 0.4 s moving, 0.2 s holding.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // Four steps make up the 0.4 s move, so the object is at the target and the children have
        // swapped.
        Steps(4, 0.1);
        auto* rt = Engine::RectTransform::Of(go.get());
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 300);
        EXPECT_FALSE(before->activeSelf());
        EXPECT_TRUE(after->activeSelf());
        // Two steps use up the 0.2 s hold. The swap back shows that the next cycle has begun,
        // which the loop's second pass relies on.
        Steps(2, 0.1);
        EXPECT_TRUE(before->activeSelf()) << "back at the start and moving again";
        EXPECT_FALSE(after->activeSelf());
    }
    // Missing children are reported, and the shuttle still runs.
    auto bare =
        Engine::RectTransform::CreateGameObject("Bare")->AddComponent<Kiv::PostBackEffect>();
    // Neither name exists under Bare. The 0.3 s that follow exceed one move and hold of 0.2 s, so
    // both swaps happen with the children missing.
    bare->TweenToScreenPoint({1, 1, 0}, 0.1f, 0.1f, "Nope", "Arrived");
    EXPECT_EQ(log->Count(Kiv::LogLevel::Assert, "PostBackEffect: no child Nope"), 1);
    Steps(3, 0.1);
}

// Clip events arrive as messages by method name, so each relay on the object picks out its own.
// The draw result carries a value on to Lua, while the finish event passes no arguments.
TEST_F(OneShotEffects, ClipEventsReachLuaThroughTheRelays) {
    auto go = Engine::RectTransform::CreateGameObject("Lottery");
    auto lottery = go->AddComponent<Kiv::LotteryAnimor>();
    auto box = go->AddComponent<Kiv::UIPigmyBoxGame>();
    // No Lua callback is set yet, so the event ends in a warning that gives its value.
    go->SendMessage("OnDrawResultEvent", Engine::Value(4));
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "OnDrawResultEvent = 4"), 1);
    lua.SetGlobal("lottery", lottery);
    lua.SetGlobal("box", box);
    lua.DoString(R"lua(
        lottery.resultEvent = function(v) result = v end
        box.onFinished = function(...) finished = select('#', ...) end
    )lua");
    go->SendMessage("OnDrawResultEvent", Engine::Value(7));
    go->SendMessage("OnAnimatorFinished");
    EXPECT_EQ(lua.GetGlobal<int>("result"), 7);
    EXPECT_EQ(lua.GetGlobal<int>("finished"), 0);
    // The local pointers keep both components readable after the object is destroyed, so the test
    // can see that their callbacks were cleared.
    Engine::DestroyImmediate(go.get());
    EXPECT_FALSE(lottery->resultEvent) << "dropped at destruction";
    EXPECT_FALSE(box->onFinished);
}

}  // namespace
