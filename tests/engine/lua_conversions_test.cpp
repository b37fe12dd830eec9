// Every conversion both ways through a real LuaJIT state: C++ pushes, Lua checks and answers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaAny.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"

namespace {

using Engine::LuaError;
using Engine::LuaFunction;
using Engine::LuaState;

// Sends C++ values into a LuaJIT state and reads them back, checking both what survives and what
// is refused. Two Lua helpers do most of the work: one hands its arguments back, the other names
// the Lua type it received. The tests go from scalars and strings through containers and tuples to
// functions, LuaAny and LuaTable. Reads are strict about types and ranges, but nil is accepted for
// several targets and becomes their empty value.
enum class Colour : int { Red = 1, Blue = 7 };

class LuaConversions : public ::testing::Test {
protected:
    LuaState lua;
    void SetUp() override {
        lua.DoString(R"(
            function id(...) return ... end
            function kind(v) return type(v) end
        )");
    }
    // The value is pushed as an argument, passed through id untouched, and read back as the same
    // T, so both directions of one conversion are covered at once.
    template <class T>
    T RoundTrip(const T& v) {
        return lua.Call<T>("id", v);
    }
};

TEST_F(LuaConversions, ScalarsRoundTripExactly) {
    EXPECT_EQ(RoundTrip(true), true);
    EXPECT_EQ(RoundTrip(false), false);
    // Written as a subtraction because 2147483648 doesn't fit an int literal, and the minus sign
    // would only be applied afterwards.
    EXPECT_EQ(RoundTrip(int32_t(-2147483647 - 1)), -2147483647 - 1);
    EXPECT_EQ(RoundTrip(uint8_t(255)), 255);
    // Lua numbers here are doubles, which hold integers without gaps only up to 2^53; beyond it
    // neighbouring values start to merge.
    EXPECT_EQ(RoundTrip(int64_t(9007199254740992)), int64_t(9007199254740992));  // 2^53
    EXPECT_EQ(RoundTrip(int64_t(-9007199254740991)), int64_t(-9007199254740991));
    EXPECT_EQ(RoundTrip(uint32_t(4294967295u)), 4294967295u);
    EXPECT_EQ(RoundTrip(0.1), 0.1);
    EXPECT_EQ(RoundTrip(1.5f), 1.5f);
    EXPECT_EQ(RoundTrip(Colour::Blue), Colour::Blue);
    EXPECT_EQ(lua.Call<std::string>("kind", Colour::Red), "number");
}

TEST_F(LuaConversions, StringsAreBytes) {
    // The explicit length of 5 keeps the bytes after the embedded zero; without it the string
    // would end after the a.
    const std::string bytes("a\0b\xff\xfe", 5);
    EXPECT_EQ(RoundTrip(bytes), bytes);
    const std::string chinese = "调用失败 \xF0\x9F\x98\x80";
    EXPECT_EQ(RoundTrip(chinese), chinese);
    EXPECT_EQ(lua.Eval<int>("return #'调'"), 3);          // UTF-8 reaches Lua untouched
    EXPECT_EQ(lua.Eval<std::string>("return 12"), "12");  // Lua's own number-to-text coercion
    // nil and an empty string can't be told apart through std::string; std::optional keeps the
    // difference.
    EXPECT_EQ(lua.Eval<std::string>("return nil"), "");
}

TEST_F(LuaConversions, IntegersFromNumbers) {
    EXPECT_EQ(lua.Eval<int>("return 1.9"), 1);  // truncated toward zero
    EXPECT_EQ(lua.Eval<int>("return -1.9"), -1);
    // Multiplying by 0 cancels whatever the collector reports, so the value is 41.5 and truncates
    // to 41.
    EXPECT_EQ(lua.Eval<int>("return collectgarbage('count') * 0 + 41.5"), 41);
    struct Bad {
        const char* code;
        const char* expect;
    };
    // 2^31 is 2147483648, one more than int32_t can hold, and 0/0 is NaN, which has no integer
    // value. Both must raise an error instead of being cast.
    for (const Bad& b :
         {Bad{"return 2^31", "integer in range"}, Bad{"return 0/0", "integer in range"},
          Bad{"return 'x'", "number expected, got string"},
          Bad{"return {}", "number expected, got table"}}) {
        try {
            lua.Eval<int32_t>(b.code);
            ADD_FAILURE() << b.code;
        } catch (const LuaError& e) {
            EXPECT_NE(std::string(e.what()).find(b.expect), std::string::npos)
                << b.code << ": " << e.what();
        }
    }
    EXPECT_THROW(lua.Eval<uint8_t>("return -1"), LuaError);
    // The strictness is one-sided: a number may be read as text, but text isn't read as a number.
    EXPECT_THROW(lua.Eval<double>("return '1'"), LuaError);  // strict: text is not a number
    EXPECT_THROW(lua.Eval<bool>("return 1"), LuaError);
    EXPECT_FALSE(lua.Eval<bool>("return nil"));
}

TEST_F(LuaConversions, OptionalAndNil) {
    EXPECT_EQ(RoundTrip(std::optional<int>()), std::nullopt);
    EXPECT_EQ(RoundTrip(std::optional<int>(3)), 3);
    EXPECT_EQ(lua.Call<std::string>("kind", std::optional<std::string>()), "nil");
    EXPECT_EQ(lua.Call<std::string>("kind", nullptr), "nil");
}

TEST_F(LuaConversions, ContainersAreSequencesFromOne) {
    // describe reports the length, the joined items and slot 0. For {5, 6, 7} that is 3:5,6,7:nil,
    // where the final nil shows that nothing was stored at index 0.
    lua.DoString(R"(
        function describe(t)
            local parts = {}
            for i = 1, #t do parts[#parts + 1] = tostring(t[i]) end
            return #t .. ":" .. table.concat(parts, ",") .. ":" .. tostring(t[0])
        end
    )");
    EXPECT_EQ(lua.Call<std::string>("describe", std::vector<int>{5, 6, 7}), "3:5,6,7:nil");
    EXPECT_EQ(lua.Call<std::string>("describe", std::vector<std::string>{}), "0::nil");
    EXPECT_EQ(RoundTrip(std::vector<double>{1.5, -2, 3}), (std::vector<double>{1.5, -2, 3}));
    EXPECT_EQ(RoundTrip(std::vector<std::vector<int>>{{1}, {2, 3}}),
              (std::vector<std::vector<int>>{{1}, {2, 3}}));
    std::map<std::string, int> m{{"a", 1}, {"b", 2}};
    EXPECT_EQ(RoundTrip(m), m);
    std::unordered_map<int, std::string> u{{10, "x"}, {-3, "y"}};
    EXPECT_EQ(RoundTrip(u), u);
    EXPECT_EQ(lua.Eval<std::vector<int>>("return nil"), std::vector<int>{});
    try {
        // The error names the Lua index, counted from 1, of the first element that doesn't
        // convert.
        lua.Eval<std::vector<int>>("return {1, 2, 'three'}");
        ADD_FAILURE();
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("string at [3]"), std::string::npos) << e.what();
    }
}

TEST_F(LuaConversions, SeveralResultsAsTuple) {
    auto [a, b, c] = lua.Eval<std::tuple<int, std::string, bool>>("return 4, 'x', true");
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, "x");
    EXPECT_TRUE(c);
}

TEST_F(LuaConversions, LuaFunctionsBecomeCallablesAndBack) {
    auto add =
        lua.Eval<std::function<double(double, double)>>("return function(a, b) return a + b end");
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2, 3.5), 5.5);
    // The same Lua function goes back into Lua as itself.
    lua.DoString("f = function() end");
    auto f = lua.GetGlobal<std::function<void()>>("f");
    // rawequal compares identity without metamethods, so a new wrapper around f would fail even if
    // it behaved the same.
    EXPECT_TRUE(lua.Call<bool>("rawequal", f, lua.GetGlobalRef("f")));
    EXPECT_FALSE(lua.Eval<std::function<void()>>("return nil"));

    // A C++ callable into Lua: callable there, and back in C++ it is the same callable.
    int calls = 0;
    // The lambda refers to the local calls, while the global twice stays in the Lua state after
    // this body ends. Nothing may call it from then on.
    std::function<int(int)> twice = [&calls](int x) {
        ++calls;
        return 2 * x;
    };
    lua.SetGlobal("twice", twice);
    EXPECT_EQ(lua.Eval<int>("return twice(21)"), 42);
    auto back = lua.GetGlobal<std::function<int(int)>>("twice");
    EXPECT_EQ(back(1), 2);
    // One call came from Lua and one through back, and both reached the same counter.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lua.Eval<std::string>("return type(twice)"), "function");
}

TEST_F(LuaConversions, AnyHoldsEveryKind) {
    auto values = lua.Eval<std::vector<Engine::LuaAny>>("return {1.5, 'x', true, {k = 1}}");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].AsNumber(), 1.5);
    EXPECT_EQ(values[1].AsString(), "x");
    EXPECT_TRUE(values[2].AsBool());
    // The table inside values[3] goes back into Lua with its contents, so k finds the field there.
    lua.DoString("function k(t) return t.k end");
    EXPECT_EQ(lua.Call<int>("k", values[3]), 1);
    EXPECT_EQ(lua.Call<std::string>("kind", Engine::LuaAny::From(std::vector<int>{1})), "table");
    EXPECT_EQ(lua.Call<std::string>("kind", Engine::LuaAny()), "nil");
}

TEST_F(LuaConversions, TablesReadAndWriteRaw) {
    // The metatable's __index raises an error, so a lookup that ran metamethods would fail loudly
    // instead of returning nullopt.
    auto t = lua.Eval<Engine::LuaTable>(
        "return setmetatable({a = 1}, {__index = function() error('no') end})");
    EXPECT_EQ(t.Get<int>("a"), 1);
    EXPECT_EQ(t.Get<std::optional<int>>("missing"), std::nullopt);  // raw: __index not run
    t.Set(1, std::string("one"));
    EXPECT_EQ(t.Get<std::string>(1), "one");
    // The length counts the sequence from 1 upwards, so the key a adds nothing to it.
    EXPECT_EQ(t.Length(), 1u);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace
