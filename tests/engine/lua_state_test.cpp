// The Lua state: chunks, errors both ways with tracebacks, references across a close, the
// script reader behind require and dofile.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "support/LuaLogCapture.h"

namespace {

using Engine::LuaError;
using Engine::LuaFunction;
using Engine::LuaState;

// Drives a Lua state from C++ and checks how chunks, calls, errors and references behave at the
// border between the two languages. MapReader supplies scripts from memory: it looks a name up in
// its map and answers nullopt when there is no such script, which the state turns into a Lua error
// or a nil result depending on the caller. Errors are followed in both directions, up to C++ as
// LuaError and down into Lua from a C++ exception. Other tests close a state while references to
// it are still held, or hand a reference to the wrong state, and count the log messages that
// result.
struct MapReader : Engine::LuaScriptReader {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    std::optional<std::string> ReadFile(const std::string& name) override {
        asked.push_back(name);
        // find() rather than operator[], which would insert an empty script for a missing name and
        // make it look present.
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(LuaStateTest, ErrorsFromLuaCarryMessageAndTraceback) {
    LuaState lua;
    lua.DoString(R"(
        function inner() error("bad thing") end
        function outer() inner() end
    )",
                 "@game.lua");
    try {
        lua.Call("outer");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_EQ(e.message(), "game.lua:2: bad thing");
        EXPECT_NE(e.traceback().find("in function 'inner'"), std::string::npos) << e.traceback();
        EXPECT_NE(e.traceback().find("game.lua:3"), std::string::npos) << e.traceback();
    }
    try {
        lua.DoString("this is not lua", "=broken");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("broken:1:"), std::string::npos) << e.message();
    }
    EXPECT_THROW(lua.Call("missing"), LuaError);
    EXPECT_THROW(lua.DoString("error({})"), LuaError);  // a non-text error value
    // The four failures above must each leave the Lua stack as they found it.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

// C++ -> Lua -> C++ (throws) -> the Lua error reaches the first C++ caller with the message.
TEST(LuaStateTest, ExceptionsCrossBothWaysAndDestructorsRun) {
    LuaState lua;
    // Static because a local class cannot use an automatic variable of the function around it, and
    // the lambdas capture nothing.
    static int destroyed = 0;
    struct Guard {
        ~Guard() { ++destroyed; }
    };
    Engine::LuaGlobalFunction(lua, "Thrower", [](const std::string& why) {
        Guard g;
        throw std::runtime_error(why);
    });
    Engine::LuaGlobalFunction(lua, "Nested", [](std::function<void()> cb) {
        Guard g;
        cb();  // a Lua error in cb arrives here as LuaError and goes back as a Lua error
    });
    lua.DoString("function go() Thrower('from C++') end");
    try {
        lua.Call("go");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("from C++"), std::string::npos) << e.message();
    }
    try {
        // The error crosses the border three times: from Lua into Nested as LuaError, from Nested
        // back into Lua, and from there to this caller.
        lua.DoString("Nested(function() error('deep') end)", "=n");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("n:1: deep"), std::string::npos) << e.message();
    }
    // One Guard from Thrower and one from Nested. A Lua error that jumped over the C++ frames
    // without unwinding them would leave the count short.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(lua.Eval<int>("return 1 + 1"), 2);  // the state is still usable
}

TEST(LuaStateTest, ReferencesOfAClosedStateAreLoggedNoOps) {
    KivTest::LuaLogCapture log;
    auto lua = std::make_unique<LuaState>();
    lua->DoString("function f() return 5 end t = {}");
    LuaFunction f = lua->GetFunction("f");
    Engine::LuaTable t = lua->GetTable("t");
    // The std::function holds a reference of its own, so three references outlive the state: f, t
    // and cb.
    std::function<int()> cb = lua->GetGlobal<std::function<int()>>("f");
    uint64_t gen = lua->generation();
    EXPECT_EQ(f.Call<int>(), 5);
    EXPECT_TRUE(f.IsValid());
    lua.reset();

    EXPECT_FALSE(f.IsValid());
    // With no state to run in, the call returns a default value, 0 for int, instead of throwing.
    EXPECT_EQ(f.Call<int>(), 0);
    EXPECT_EQ(cb(), 0);
    t.Set("k", 1);
    // One warning for each use after the close: f.Call, cb() and t.Set. IsValid() adds none.
    EXPECT_EQ(log.Count(Engine::LogType::Warning, "is closed; ignored"), 3);
    // Three references are let go, yet the release message is expected once for the closed
    // generation, not once for each reference.
    f.Reset();
    t.Reset();
    cb = nullptr;
    EXPECT_EQ(
        log.Count("released after its Lua state (generation " + std::to_string(gen) + ") closed"),
        1);

    LuaState next;
    EXPECT_NE(next.generation(), gen);
}

TEST(LuaStateTest, ReferenceIntoAnotherStatePushesNil) {
    KivTest::LuaLogCapture log;
    LuaState a, b;
    a.DoString("x = {}");
    Engine::LuaRef r = a.GetGlobalRef("x");
    // r belongs to a, so b stores nil and logs an error; nothing is thrown.
    b.SetGlobal("y", r);
    EXPECT_TRUE(b.Eval<bool>("return y == nil"));
    EXPECT_EQ(log.Count(Engine::LogType::Error, "another Lua state"), 1);
}

TEST(LuaStateTest, RequireAndDofileGoThroughTheReader) {
    LuaState lua;
    auto reader = std::make_shared<MapReader>();
    // count is a global that goes up each time the chunk runs, so it shows whether require ran the
    // file again.
    reader->files["ui/panel.lua"] = "count = (count or 0) + 1 return {name = 'panel'}";
    reader->files["run.lua"] = "return 'ran', ...";
    reader->files["bad.lua"] = "syntax error here";
    lua.SetScriptReader(reader);
    // The dots of a module name become slashes and .lua is appended: ui.panel is read as
    // ui/panel.lua.
    EXPECT_EQ(lua.Eval<std::string>("return require('ui.panel').name"), "panel");
    EXPECT_EQ(lua.Eval<int>("require('ui.panel') require('ui.panel') return count"),
              1);  // loaded once
    // The extra parentheses cut the results to the first one.
    EXPECT_EQ(lua.Eval<std::string>("return (dofile('run.lua'))"), "ran");
    try {
        lua.DoString("require('missing.mod')", "=r");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("no script 'missing/mod.lua' in the script loader"),
                  std::string::npos)
            << e.message();
    }
    EXPECT_THROW(lua.DoString("require('bad')"), LuaError);
    EXPECT_THROW(lua.DoString("dofile('nothing.lua')"), LuaError);
    // loadfile reports a missing script by returning nil, where dofile raises.
    EXPECT_TRUE(lua.Eval<bool>("return loadfile('nothing.lua') == nil"));
    // Files on disk are not searched.
    EXPECT_EQ(lua.Eval<int>("return #package.loaders"), 2);
    lua.DoFile("run.lua");
    try {
        lua.DoFile("bad.lua");
        FAIL();
    } catch (const LuaError& e) {
        EXPECT_NE(e.message().find("bad.lua:1:"), std::string::npos) << e.message();
    }
}

TEST(LuaStateTest, GlobalsByDottedPath) {
    KivTest::LuaLogCapture log;
    LuaState lua;
    // The __index on _G raises for any missing global, so the lookups below pass only if they get
    // round that metamethod.
    lua.DoString(
        "A = {B = {f = function() return 'deep' end}} setmetatable(_G, {__index = function() "
        "error('strict') end})");
    EXPECT_EQ(lua.GetFunction("A.B.f").Call<std::string>(), "deep");
    // A has no C, so the walk ends there with an empty function instead of indexing nil.
    EXPECT_FALSE(lua.GetFunction("A.C.f"));
    EXPECT_FALSE(lua.GetFunction("Nope"));
    EXPECT_EQ(log.Count("does not exist"), 0);
    EXPECT_FALSE(lua.GetFunction("Nope", true));
    EXPECT_EQ(log.Count(Engine::LogType::Warning, "Lua function Nope does not exist"), 1);
    lua.SetGlobal("G", 3);
    EXPECT_EQ(lua.GetGlobal<int>("G"), 3);
}

TEST(LuaStateTest, FfiStaysClosedUnlessAsked) {
    LuaState plain;
    // pcall returns its success flag first, and that is the value Eval<bool> reads.
    EXPECT_FALSE(plain.Eval<bool>("return pcall(require, 'ffi')"));
    LuaState withFfi(LuaState::Options{.openFfi = true});
    EXPECT_TRUE(withFfi.Eval<bool>("return pcall(require, 'ffi')"));
    EXPECT_TRUE(plain.Eval<bool>("return jit ~= nil and bit ~= nil and string ~= nil"));
}

}  // namespace
