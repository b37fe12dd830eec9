// The engine's assertion check: only logged until assertions raise, then an exception that a
// Lua call turns into a Lua error with the assertion text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AssertionException.h"
#include "engine/core/Debug.h"
#include "engine/lua/LuaState.h"

namespace {

// Checks both modes of Debug::Assert through a handler that records the type and text of what is
// logged. The handler captures the fixture, so TearDown has to remove it before the fixture goes.
// The raise switch and the console echo are global too and are put back there, or later tests
// would throw where they expect a log line.
struct AssertTest : ::testing::Test {
    std::vector<std::pair<Engine::LogType, std::string>> logged;
    int handler = 0;
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        handler = Engine::Debug::AddHandler(
            [this](Engine::LogType type, const std::string& message, const std::string&) {
                logged.emplace_back(type, message);
            });
    }
    void TearDown() override {
        Engine::Debug::RemoveHandler(handler);
        Engine::Debug::SetRaiseAssertions(false);
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(AssertTest, OnlyLoggedUntilAssertionsRaise) {
    EXPECT_FALSE(Engine::Debug::RaiseAssertions());
    EXPECT_NO_THROW(Engine::Debug::Assert(false, "gobj should not null"));
    EXPECT_NO_THROW(Engine::Debug::Assert(true, "never seen"));
    // Two assertions ran, but the one whose condition held leaves no entry.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, Engine::LogType::Assert);
    EXPECT_EQ(logged[0].second, "gobj should not null");

    logged.clear();
    Engine::Debug::SetRaiseAssertions(true);
    EXPECT_NO_THROW(Engine::Debug::Assert(true, "never seen"));
    try {
        Engine::Debug::Assert(false, "数据格式有误");
        FAIL() << "the assertion did not raise";
    } catch (const Engine::AssertionException& e) {
        EXPECT_STREQ(e.what(), "数据格式有误");
    }
    EXPECT_TRUE(logged.empty()) << "a raised assertion is logged where it is caught, once";
    // The message may be left out; the assertion still raises.
    EXPECT_THROW(Engine::Debug::Assert(false), Engine::AssertionException);
}

TEST_F(AssertTest, ARaisedAssertionInsideALuaCallIsALuaError) {
    // Without this the assertion would just be logged, and pcall would report success.
    Engine::Debug::SetRaiseAssertions(true);
    Engine::LuaState lua;
    lua.SetGlobal("check", std::function<void()>(
                               [] { Engine::Debug::Assert(false, "ColliderButton null"); }));
    // The C++ exception has to cross the Lua call as an ordinary error, so pcall gives false and a
    // message. The final true makes find match plain text instead of a pattern.
    EXPECT_TRUE(lua.Eval<bool>(R"(
        local ok, err = pcall(check)
        return not ok and string.find(err, "ColliderButton null", 1, true) ~= nil
    )"));
}

}  // namespace
