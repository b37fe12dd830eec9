// Lua functions as the client's delegates.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Value.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/PointerEventData.h"
#include "frame/lua/LuaHelper.h"
#include "support/LuaLogCapture.h"

// Checks that delegates made from Lua functions pass on their arguments, hand Lua errors to the
// C++ caller and do nothing once their state is closed. In most checks a Lua function stores what
// it received in a global, which the test reads back through Eval. The frame and UI bindings are
// added to a state only where a test needs them.
void KivLuaBindings_frame_lua(Engine::LuaState& lua);

namespace {

using Kiv::LuaHelper;

TEST(LuaHelperTest, DelegatesCallTheirLuaFunction) {
    Engine::Runtime runtime;
    Engine::LuaState lua;
    // n comes from select("#"), which counts nil arguments too; the length operator is not
    // reliable for a table with nils.
    lua.DoString(R"(
        got = {}
        function record(...) got = {n = select("#", ...), ...} end
    )");
    auto record = lua.GetFunction("record");
    auto count = [&] { return lua.Eval<int>("return got.n"); };

    LuaHelper::VoidDelegateXArgs(record)(
        {Engine::Value(1), Engine::Value("two"), Engine::Value(true)});
    EXPECT_EQ(count(), 3);  // each element its own argument
    EXPECT_EQ(lua.Eval<std::string>("return got[2]"), "two");
    // An empty list still calls the function: n drops from 3 to 0.
    LuaHelper::VoidDelegateXArgs(record)({});
    EXPECT_EQ(count(), 0);

    LuaHelper::BoolDelegate(record)(true);
    EXPECT_TRUE(lua.Eval<bool>("return got.n == 1 and got[1] == true"));
    LuaHelper::EngineAction(record)();
    EXPECT_EQ(count(), 0);

    auto go = Engine::GameObject::Create("button");
    // The null second argument arrives as nil but keeps its place, so n is 2.
    LuaHelper::VoidDelegate(record)(go.get(), nullptr);
    EXPECT_TRUE(lua.Eval<bool>("return got.n == 2 and got[1].name == 'button' and got[2] == nil"));
    LuaHelper::DragDelegate(record)(nullptr);
    EXPECT_EQ(count(), 1);

    // A raising function reaches the caller with its message.
    lua.DoString("function bad() error('no') end");
    EXPECT_THROW(LuaHelper::VoidDelegateXArgs(lua.GetFunction("bad"))({Engine::Value(1)}),
                 Engine::LuaError);
    // An empty stack shows that none of the calls, the failed one included, left a value behind.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaHelperTest, DelegatesOutlivingTheirStateDoNothing) {
    KivTest::LuaLogCapture log;
    auto lua = std::make_unique<Engine::LuaState>();
    lua->DoString("function f(...) end");
    auto xargs = LuaHelper::VoidDelegateXArgs(lua->GetFunction("f"));
    auto flag = LuaHelper::BoolDelegate(lua->GetFunction("f"));
    lua.reset();
    xargs({Engine::Value(1)});
    flag(false);
    // One warning for each of the two delegates called after the state was closed.
    EXPECT_EQ(log.Count(Engine::LogType::Warning, "is closed; ignored"), 2);
}

TEST(LuaHelperTest, LuaSeesTheHelpers) {
    Engine::LuaState lua;
    KivLuaBindings_frame_lua(lua);
    // Seen from Lua, the helper returns the very function it was given; a value that is not a
    // function raises an error.
    EXPECT_TRUE(lua.Eval<bool>("local f = function() end return LuaHelper.VoidDelegate(f) == f"));
    EXPECT_THROW(lua.DoString("LuaHelper.BoolDelegate(3)"), Engine::LuaError);
    EXPECT_TRUE(lua.Eval<bool>("return LuaEngine.Instance == nil"));
}

}  // namespace

void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

TEST(LuaHelperTest, PointerDataReachLuaAsACopy) {
    Engine::Runtime runtime;
    Engine::LuaState lua;
    KivLuaBindings_frame_lua(lua);
    Engine::PointerEventData data;
    data.position = {12, 34};
    data.pointerId = 3;
    lua.DoString("function f(e) seen = e end");
    LuaHelper::DragDelegate(lua.GetFunction("f"))(&data);
    EXPECT_TRUE(lua.Eval<bool>("return seen == nil"));  // no UI bindings in this state yet

    KivLuaBindings_engine_ui(lua);
    LuaHelper::DragDelegate(lua.GetFunction("f"))(&data);
    // Changing the original after the call proves the copy: Lua still reads 12, not 0, so a script
    // may keep the event after the handler returns.
    data.position = {0, 0};
    EXPECT_TRUE(lua.Eval<bool>("return seen.position.x == 12 and seen.pointerId == 3"));
}

}  // namespace
