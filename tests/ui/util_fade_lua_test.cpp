// Util's fades on the UI layer's components, as Lua scripts call them, on a stepped engine.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/LuaScript.h"
#include "ui/UIFade.h"
#include "ui/UIInjuredFade.h"

// Runs short Lua scripts that call Util's fades on a real image and text, then steps the engine by
// known times and compares the colours and the scripts' callback counters. SetUp must register the
// bindings before a script runs, and it hands the panel and its image to Lua as globals. The tests
// follow a fade from its start past its end, start it again on the same object, and pass nil as
// the target.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_ui_fade(Engine::LuaState& lua);

namespace {

struct FadeLua : ::testing::Test {
    // Declared before the engine and so destroyed after it: components may still hold Lua
    // functions while the engine goes down.
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<Engine::GameObject> panel;
    std::shared_ptr<Engine::Image> image;
    std::shared_ptr<Engine::Text> text;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        KivLuaBindings_ui_fade(lua);
        panel = Engine::RectTransform::CreateGameObject("Panel");
        image = panel->AddComponent<Engine::Image>();
        auto label = Engine::RectTransform::CreateGameObject("Label", panel->transform());
        text = label->AddComponent<Engine::Text>();
        lua.SetGlobal("panel", panel.get());
        lua.SetGlobal("image", image.get());
        // This also leaves a last frame time of 0.25 s, which the injured flash uses for its first
        // advance.
        engine.Step(0.25);  // a frame has passed, as in the game
    }
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    int Global(const char* name) { return lua.GetGlobal<int>(name); }
};

TEST_F(FadeLua, AllAlphaTakesTheTargetBeforeTheStart) {
    // After the object come the duration, the target alpha and then the start alpha: 1 s, to 0,
    // from 1.
    Run(R"(
        ends = 0
        Util.AllAlphaTween(panel, 1, 0, 1, function() ends = ends + 1 end)
    )");
    EXPECT_FLOAT_EQ(image->color().a, 1) << "the start alpha at once";
    engine.Step(0.5);
    EXPECT_NEAR(image->color().a, 0.5f, 1e-5);
    EXPECT_NEAR(text->color().a, 0.5f, 1e-5) << "every graphic below the object";
    engine.Step(0.5);
    // One frame past the end, to show that the completion is not called a second time.
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    EXPECT_FLOAT_EQ(text->color().a, 0);
    EXPECT_EQ(Global("ends"), 1);

    // Again on the same component, without a completion.
    Run("Util.AllAlphaTween(panel, 0.5, 1, 0, nil)");
    // The second fade reuses the component, and its nil replaces the earlier completion, so the
    // counter stays at 1 below.
    EXPECT_EQ(panel->GetComponents<Kiv::UIFade>().size(), 1u);
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    EXPECT_EQ(Global("ends"), 1);
}

TEST_F(FadeLua, InjuredFlashBlendsTheImageAndCallsBackOnce) {
    // Red turns to white over 1 s, so the green channel equals the elapsed share of the time.
    Run(R"(
        calls = 0
        Util.StartInjuredFade(image, Engine.Color(1, 0, 0, 1), Engine.Color(1, 1, 1, 1), 1,
                              function() calls = calls + 1 end)
    )");
    // It advances once as it starts (by the last frame's 0.25 s).
    EXPECT_NEAR(image->color().g, 0.25f, 1e-5);
    engine.Step(0.5);
    EXPECT_NEAR(image->color().g, 0.75f, 1e-5);
    // The elapsed time would be 1.25 s here; the blend stops at the end colour instead of running
    // past it.
    engine.Step(0.5);
    EXPECT_EQ(image->color(), Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(Global("calls"), 1);
    engine.Step(0.5);
    EXPECT_EQ(Global("calls"), 1);

    // A zero duration: the end colour and the call during the call itself; nil calls nothing.
    Run(R"(
        Util.StartInjuredFade(image, Engine.Color(0, 0, 0, 1), Engine.Color(0, 0, 1, 1), 0,
                              function() calls = calls + 10 end)
        assert(calls == 11, "called back during StartInjuredFade")
        Util.StartInjuredFade(image, Engine.Color(0, 0, 0, 1), Engine.Color(0, 1, 0, 1), 0, nil)
    )");
    EXPECT_EQ(image->color(), Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(panel->GetComponents<Kiv::UIInjuredFade>().size(), 1u);
    // 1 from the first flash plus 10 from the zero-length one; the last flash, started with nil,
    // must not call the function set before it.
    EXPECT_EQ(Global("calls"), 11);
}

TEST_F(FadeLua, NullTargetsAreScriptErrors) {
    // A nil target has to arrive in Lua as an error whose text contains "null"; the rest of the
    // message is left open.
    EXPECT_NE(KivTest::LuaErrorOf(lua, "Util.AllAlphaTween(nil, 1, 0, 1, nil)").find("null"),
              std::string::npos);
    EXPECT_NE(KivTest::LuaErrorOf(
                  lua, "Util.StartInjuredFade(nil, Engine.Color(), Engine.Color(), 1, nil)")
                  .find("null"),
              std::string::npos);
}

}  // namespace
