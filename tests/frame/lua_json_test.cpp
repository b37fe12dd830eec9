// JSON text into Lua tables through both readers, the table pool, and the JSON text helpers.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "frame/lua/JsonToLua.h"
#include "frame/lua/LuaTablePool.h"
#include "support/LuaLogCapture.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"
#include "util/JsonText.h"

// Checks JSON text on its way into Lua tables, the pool that supplies empty tables, and the
// helpers that rewrite or map JSON text in C++. The fixture gives each reader test a state with
// the frame bindings and a dump function, so that tables can be compared as strings. The pool is
// static and tied to one Lua state at a time, so its test resets it at both ends. The text helpers
// need no Lua state.
void KivLuaBindings_frame_lua(Engine::LuaState& lua);

namespace {

using Kiv::JsonText;
using Kiv::LuaTablePool;

class LuaJsonTest : public ::testing::Test {
protected:
    KivTest::LuaLogCapture log;
    std::shared_ptr<Kiv::EngineDebugger> sink = std::make_shared<Kiv::EngineDebugger>();
    // Held by pointer so that the pool test can close this state and go on with another.
    std::unique_ptr<Engine::LuaState> lua = std::make_unique<Engine::LuaState>();

    void SetUp() override {
        Kiv::Debugger::AddDebugger(sink);
        KivLuaBindings_frame_lua(*lua);
        // Serialises a value with sorted keys so two tables can be compared as text.
        lua->DoString(R"(
            function dump(v)
                if type(v) ~= "table" then return type(v) .. ":" .. tostring(v) end
                local keys = {}
                for k in pairs(v) do keys[#keys + 1] = k end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. dump(v[k]) end
                return "{" .. table.concat(parts, ",") .. "}"
            end
        )");
    }
    void TearDown() override { Kiv::Debugger::RemoveDebugger(sink); }
    // The JSON travels in a global instead of being pasted into the Lua source, so its quotes and
    // backslashes need no escaping. The reader name is the Util function to call.
    std::string Decode(const std::string& reader, const std::string& json) {
        lua->SetGlobal("text", json);
        return lua->Eval<std::string>("return dump(Util." + reader + "(text))");
    }
};

TEST_F(LuaJsonTest, BothReadersGiveTheSameTables) {
    const char* docs[] = {
        R"({"a":1,"b":[true,"x",null,{"c":2.5}]})",
        R"([1, [2, [3, []]], {}])",
        R"({"name":"调用","nested":{"deep":{"x":-0.5e3}},"list":[{"id":16777217},{"id":9007199254740993}]})",
        R"({"esc":"line\nbreak \"quoted\" \u00e9"})",
        R"([])",
    };
    for (const char* d : docs) {
        EXPECT_EQ(Decode("JsonDecode", d), Decode("JsonDecodeNormal", d)) << d;
    }
    // Arrays start at index 1, and null leaves a hole: index 3 is missing while the object after
    // it keeps index 4.
    EXPECT_EQ(Decode("JsonDecode", docs[0]),
              "{a=number:1,b={1=boolean:true,2=string:x,4={c=number:2.5}}}");
}

// Reads the numbers directly, because tostring in dump rounds to 14 significant digits on LuaJIT.
// A float on the way would turn 16777217 into 16777216.
TEST_F(LuaJsonTest, NumbersArriveAsDoubles) {
    lua->DoString(
        R"(t = Util.JsonDecode('{"id":16777217,"big":9007199254740992,"neg":-3,"f":0.1}'))");
    EXPECT_EQ(lua->Eval<double>("return t.id"), 16777217.0);  // 2^24 + 1 keeps its last digit
    EXPECT_EQ(lua->Eval<double>("return t.big"), 9007199254740992.0);
    EXPECT_EQ(lua->Eval<double>("return t.neg"), -3.0);
    EXPECT_EQ(lua->Eval<double>("return t.f"), 0.1);
}

TEST_F(LuaJsonTest, MalformedAbsentAndTooDeep) {
    for (const char* reader : {"JsonDecode", "JsonDecodeNormal"}) {
        // Cleared for each reader, so the second is not charged with the first one's warning.
        log.Clear();
        // The array is closed by a brace, so the text is malformed. That gives nil and one
        // warning, whereas an absent text gives an empty table.
        lua->SetGlobal("text", std::string(R"({"a":[1,2})"));
        EXPECT_TRUE(lua->Eval<bool>(std::string("return Util.") + reader + "(text) == nil"))
            << reader;
        EXPECT_EQ(log.Count(Engine::LogType::Warning, ""), 1) << reader;
        EXPECT_EQ(lua->Eval<std::string>(std::string("return dump(Util.") + reader + "(nil))"),
                  "{}");
        // One level above the limit: 513 nested arrays are refused, and the 512 below are
        // accepted.
        std::string deep(513, '[');
        deep += std::string(513, ']');
        lua->SetGlobal("text", deep);
        EXPECT_TRUE(lua->Eval<bool>(std::string("return Util.") + reader + "(text) == nil"))
            << reader;
        std::string ok(512, '[');
        ok += std::string(512, ']');
        lua->SetGlobal("text", ok);
        EXPECT_TRUE(
            lua->Eval<bool>(std::string("return type(Util.") + reader + "(text)) == 'table'"))
            << reader;
    }
    EXPECT_EQ(lua_gettop(lua->L()), 0);
}

TEST_F(LuaJsonTest, PoolRefillsDoubleAndBelongToTheirState) {
    LuaTablePool::Reset();
    lua_State* L = lua->L();
    // The first two takes use up the batch of 2, and the next three come from the batch of 4,
    // which leaves one table after two refills.
    for (int i = 0; i < 5; ++i) {
        LuaTablePool::NewLuaEmptyTable(L);
        ASSERT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(LuaTablePool::refills(), 2);  // batches of 2, then 4
    EXPECT_EQ(LuaTablePool::tableCount(), 1);
    EXPECT_TRUE(lua->Eval<bool>("return type(CSGetEmptyTable) == 'function'"));
    // Two tables handed out are distinct.
    LuaTablePool::NewLuaEmptyTable(L);
    // The take before this one got the last table of the second batch, so the two compared tables
    // come from different batches.
    LuaTablePool::NewLuaEmptyTable(L);
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    // The host is rebuilt: the old state's tables are dropped, never handed to the new one.
    lua.reset();
    Engine::LuaState next;
    LuaTablePool::NewLuaEmptyTable(next.L());
    EXPECT_TRUE(lua_istable(next.L(), -1));
    EXPECT_EQ(LuaTablePool::holderState(), next.L());
    // One table was taken from a full batch. Leftovers of the closed state would make the stock
    // larger than that.
    EXPECT_EQ(LuaTablePool::tableCount(), LuaTablePool::cacheTablesCount() - 1);  // a fresh batch
    lua_settop(next.L(), 0);
    // Run while next is still open, so the static pool does not keep a state that is about to be
    // closed.
    LuaTablePool::Reset();
}

TEST(JsonTextTest, ModifyJsonQuotesBareIntegerKeysOutsideStrings) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only an integer followed by a colon outside a string is a key. The 12: inside "12:30" stays,
    // as does the 7: after an escaped quote, and array elements and values are left alone.
    for (const Case& c :
         {Case{R"({12:"a",-3:"b"})", R"({"12":"a","-3":"b"})"},
          Case{R"({"t":"12:30",5:{"x":"a\"7:"}})", R"({"t":"12:30","5":{"x":"a\"7:"}})"},
          Case{R"({"a":[1,2],"n":-4})", R"({"a":[1,2],"n":-4})"}, Case{"", ""}}) {
        EXPECT_EQ(JsonText::ModifyJson(c.in), c.out) << c.in;
    }
}

TEST(JsonTextTest, DealWithUnicode) {
    struct Case {
        std::string in, out;
    };
    // The pair d83d, de00 joins to 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    // An escaped backslash, other escapes, too few digits and half a pair pass through unchanged.
    for (const Case& c :
         {Case{"\\u0041", "A"}, Case{"x\\U00e9y", "x\xC3\xA9y"}, Case{"\\u8C03\\u7528", "调用"},
          Case{"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, Case{"\\\\u0041", "\\\\u0041"},
          Case{"\\n\\t\\q", "\\n\\t\\q"}, Case{"\\u12", "\\u12"}, Case{"\\ud83d!", "\\ud83d!"}}) {
        EXPECT_EQ(JsonText::DealWithUnicode(c.in), c.out) << c.in;
    }
}

struct Entry {
    std::string name;
    int size = 0;
};
// ordered_json keeps insertion order, which the exact text compared below relies on. The library
// finds this function and from_json through Entry's namespace, so they must stay beside it.
void to_json(nlohmann::ordered_json& j, const Entry& e) {
    j = {{"name", e.name}, {"size", e.size}};
}
void from_json(const nlohmann::ordered_json& j, Entry& e) {
    // at throws when the key is missing, so an incomplete object is an error and does not leave
    // default values.
    j.at("name").get_to(e.name);
    j.at("size").get_to(e.size);
}

TEST(JsonTextTest, ObjectMappingAndPackedAssetsMap) {
    std::string text = JsonText::Object2Json(Entry{"a.bundle", 3});
    EXPECT_EQ(text, "{\n \"name\": \"a.bundle\",\n \"size\": 3\n}");
    Entry e = JsonText::Json2Object<Entry>(text);
    EXPECT_EQ(e.name, "a.bundle");
    Entry p = JsonText::DeserializeAssetsMap<Entry>(Kiv::Util::Compress(text));
    EXPECT_EQ(p.size, 3);
    // The text unpacks and is valid JSON, but an array cannot fill an Entry; the caller gets an
    // AssertionError.
    EXPECT_THROW(JsonText::DeserializeAssetsMap<Entry>(Kiv::Util::Compress("[1]")),
                 Kiv::AssertionError);
}

}  // namespace
