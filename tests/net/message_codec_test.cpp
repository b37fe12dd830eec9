// The message codec between real Lua tables on LuaJIT and message bodies, and the schema loader.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/core/Debug.h"
#include "engine/lua/LuaState.h"
#include "net/LuaMessageCodec.h"
#include "net/SocketConfig.h"
#include "util/Debugger.h"

using namespace Kiv;

namespace {

const char* kCodecSchema = R"({
  "function_cfg": {
    "1": {"function_name": "Empty", "args": []},
    "2": {"function_name": "Ints", "args": [{"type": 0, "class_index": -1}, {"type": 0, "class_index": -1}]},
    "3": {"function_name": "Text", "args": [{"type": 1, "class_index": -1}]},
    "4": {"function_name": "List", "args": [{"type": 65536, "class_index": -1}]},
    "5": {"function_name": "Pair", "args": [{"type": 0, "class_index": 0}]},
    "6": {"function_name": "Mixed", "args": [{"type": 3, "class_index": -1}, {"type": 5, "class_index": -1},
                                            {"type": 65541, "class_index": -1}, {"type": 65536, "class_index": 1}]},
    "7": {"function_name": "Odd", "args": [{"type": 2, "class_index": -1}]},
    "8": {"function_name": "BadClass", "args": [{"type": 0, "class_index": 9}]},
    "9": {"function_name": "Tree", "args": [{"type": 0, "class_index": 2}]}
  },
  "class_cfg": [
    {"class_name": "Pair", "field": [{"type": 0, "class_index": -1, "field_name": "id"},
                                      {"type": 1, "class_index": -1, "field_name": "name"}]},
    {"class_name": "Box", "field": [{"type": 0, "class_index": 0, "field_name": "pair"},
                                     {"type": 65537, "class_index": -1, "field_name": "tags"}]},
    {"class_name": "Node", "field": [{"type": 0, "class_index": -1, "field_name": "v"},
                                      {"type": 65536, "class_index": 2, "field_name": "kids"}]}
  ]
})";

std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

struct Asserts : IDebugger {
    std::vector<std::string> lines;
    void Message(const LogEventArgs& e) override {
        if (e.Level == LogLevel::Assert || e.Level == LogLevel::Warning) lines.push_back(e.Message);
    }
};

class CodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfg = SocketConfig::Parse(kCodecSchema);
        cfg.AddReserved();
        asserts = std::make_shared<Asserts>();
        Debugger::AddDebugger(asserts);
        Engine::Debug::SetConsoleEcho(false);
    }
    void TearDown() override {
        Debugger::RemoveDebugger(asserts);
        Engine::Debug::SetConsoleEcho(true);
    }
    // Packs the Lua expression's table as message `id`; the hex of the body after the id.
    std::string Pack(int32_t id, const std::string& luaTable) {
        lua.DoString("ARGS = " + luaTable, "=args");
        lua_State* L = lua.L();
        lua_getglobal(L, "ARGS");
        UnsafeByteBuffer out;
        int top = lua_gettop(L);
        LuaMessageCodec::Pack(L, -1, cfg, id, *cfg.Find(id), out);
        EXPECT_EQ(lua_gettop(L), top);
        lua_pop(L, 1);
        return Hex(out.ToBytes().substr(4));
    }
    // Unpacks a body (hex after the id) into the global R.
    void Unpack(int32_t id, const std::vector<uint8_t>& body) {
        ByteBuffer b{std::vector<uint8_t>(body)};
        lua_State* L = lua.L();
        LuaMessageCodec::PushArgs(L, cfg, *cfg.Find(id), b);
        lua_setglobal(L, "R");
    }
    SocketConfig cfg;
    Engine::LuaState lua;
    std::shared_ptr<Asserts> asserts;
};

}  // namespace

TEST_F(CodecTest, PacksLuaTablesByTheSchema) {
    struct Case {
        int32_t id;
        const char* table;
        const char* hex;
    };
    const Case cases[] = {
        {1, "{}", ""},
        {2, "{2.5, 3.5}", "02 00 00 00 04 00 00 00"},   // halves to even
        {2, "{-2.5, '7'}", "fe ff ff ff 07 00 00 00"},  // a numeric text counts as a number
        {3, "{12}", "02 00 00 00 31 32"},               // a number packs as its text
        {3, "{'é'}", "02 00 00 00 c3 a9"},
        {4, "{{}}", "00 00 00 00"},  // an empty array is its count 0
        {4, "{{1, 2}}", "02 00 00 00 01 00 00 00 02 00 00 00"},
        {5, "{{7, 'ab'}}", "07 00 00 00 02 00 00 00 61 62"},                 // by position
        {5, "{{id = 7, name = 'ab'}}", "07 00 00 00 02 00 00 00 61 62"},     // by field name
        {5, "{{9, id = 7, name = 'ab'}}", "09 00 00 00 02 00 00 00 61 62"},  // position wins
        {6, "{1.0, 'x\\0y', {'a', ''}, {{pair = {1, 'n'}, tags = {'t'}}}}",
         "3f f0 00 00 00 00 00 00 03 00 00 00 78 00 79 02 00 00 00 01 00 00 00 61 00 00 00 00 "
         "01 00 00 00 01 00 00 00 01 00 00 00 6e 01 00 00 00 01 00 00 00 74"},
    };
    for (const auto& c : cases) EXPECT_EQ(Pack(c.id, c.table), c.hex) << c.table;
    EXPECT_TRUE(asserts->lines.empty());
}

TEST_F(CodecTest, PackReportsCountsAndNilsAndRefusesBadValues) {
    EXPECT_EQ(Pack(2, "{5}"), "05 00 00 00 00 00 00 00");  // the missing one packs as nil (0)
    ASSERT_EQ(asserts->lines.size(), 2u);
    EXPECT_EQ(asserts->lines[0], "Ints args count error");
    EXPECT_EQ(asserts->lines[1], "fun Ints arg 2 is nil");
    asserts->lines.clear();
    EXPECT_EQ(Pack(7, "{1}"), "");  // an unknown type code writes nothing
    EXPECT_EQ(asserts->lines, std::vector<std::string>{"pack base type args unsupport"});
    for (auto [id, table] : std::vector<std::pair<int, std::string>>{
             {2, "{1e10, 1}"},       // outside int32
             {2, "{0/0, 1}"},        // NaN
             {2, "{{}, 1}"},         // a table for an int
             {5, "{5}"},             // a structure that is not a table
             {6, "{1, 2, {}, {}}"},  // a buff that is not a string
             {4, "{7}"},             // an array that is not a table
             {8, "{{}}"},            // a class_index outside class_cfg
         })
        EXPECT_THROW(Pack(id, table), std::exception) << table;
}

TEST_F(CodecTest, UnpacksIntoLuaTablesAndRoundTrips) {
    lua.DoString(
        "ARGS = {1.5, 'x\\0y', {'a', ''}, {{pair = {id = -3, name = 'n'}, tags = {'t', 'u'}}}}");
    lua_State* L = lua.L();
    lua_getglobal(L, "ARGS");
    UnsafeByteBuffer out;
    LuaMessageCodec::Pack(L, -1, cfg, 6, *cfg.Find(6), out);
    lua_pop(L, 1);
    std::string bytes = out.ToBytes();
    Unpack(6, std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    lua.DoString(R"(
        assert(R[1] == 1.5)
        assert(R[2] == 'x\0y')
        assert(#R[3] == 2 and R[3][1] == 'a' and R[3][2] == '')
        local box = R[4][1]
        assert(#R[4] == 1 and box.pair.id == -3 and box.pair.name == 'n')
        assert(box.tags[1] == 't' and box.tags[2] == 'u')
    )",
                 "=check");
    Unpack(1, {});
    lua.DoString("assert(next(R) == nil)", "=empty");
    Unpack(4, {0, 0, 0, 0});
    lua.DoString("assert(type(R[1]) == 'table' and next(R[1]) == nil)", "=emptyarray");
    // A recursive class decodes as deep as the data goes.
    Unpack(9, {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    lua.DoString("assert(R[1].v == 1 and R[1].kids[1].v == 2 and #R[1].kids[1].kids == 0)");
}

TEST_F(CodecTest, DecodingNeverTrustsACount) {
    lua_State* L = lua.L();
    int top = lua_gettop(L);
    const std::vector<std::pair<int, std::vector<uint8_t>>> bad = {
        {4, {0xff, 0xff, 0xff, 0x7f}},        // two billion ints in no bytes
        {4, {0xff, 0xff, 0xff, 0xff}},        // a negative count
        {4, {0x02, 0, 0, 0, 1, 0, 0, 0}},     // two ints, one present
        {3, {0x05, 0, 0, 0, 'a'}},            // a string longer than the body
        {2, {1, 0}},                          // truncated int
        {9, {1, 0, 0, 0, 0xff, 0xff, 0, 0}},  // 65535 nodes of at least 8 bytes each
    };
    for (const auto& [id, body] : bad) {
        ByteBuffer b{std::vector<uint8_t>(body)};
        EXPECT_THROW(LuaMessageCodec::PushArgs(L, cfg, *cfg.Find(id), b), std::exception);
        EXPECT_EQ(lua_gettop(L), top);
    }
    // Nesting past the limit is refused instead of exhausting the stack.
    std::vector<uint8_t> deep;
    for (int i = 0; i < 200; ++i) deep.insert(deep.end(), {0, 0, 0, 0, 1, 0, 0, 0});
    ByteBuffer b{std::move(deep)};
    EXPECT_THROW(LuaMessageCodec::PushArgs(L, cfg, *cfg.Find(9), b), std::exception);
    EXPECT_EQ(lua_gettop(L), top);
    // An unknown type code delivers nil with a logged assertion.
    ByteBuffer odd{std::vector<uint8_t>{}};
    LuaMessageCodec::PushArgs(L, cfg, *cfg.Find(7), odd);
    lua_setglobal(L, "R");
    lua.DoString("assert(R[1] == nil)");
    EXPECT_EQ(asserts->lines, std::vector<std::string>{"Socket Push Value is Null:2"});
}

TEST(SocketConfig, LoadsTheSchemaAndRefusesWhatCannotWork) {
    SocketConfig cfg = SocketConfig::Parse(kCodecSchema);
    EXPECT_EQ(cfg.Find(6)->function_name, "Mixed");
    EXPECT_EQ(cfg.Find(101), nullptr);
    cfg.AddReserved();
    for (int id : {101, 102, 103}) {
        ASSERT_NE(cfg.Find(id), nullptr);
        EXPECT_EQ(cfg.Find(id)->args.size(), 1u);
        EXPECT_EQ(cfg.Find(id)->args[0].type, SocketConfig::TYPE_STRING);
    }
    EXPECT_EQ(cfg.Find(103)->function_name, "OnDisconnect");
    SocketConfig copy = cfg;  // the id index follows the copy
    cfg.function_cfg.clear();
    cfg.Reindex();
    EXPECT_EQ(copy.Find(102)->function_name, "OnException");

    SocketConfig reserved =
        SocketConfig::Parse(R"({"function_cfg": {"102": {"function_name": "X"}}})");
    try {
        reserved.AddReserved();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: 102");
    }
    const char* bad[] = {
        "not json",
        "[]",
        R"({"function_cfg": []})",
        R"({"function_cfg": {"1": {"args": [{"type": "int"}]}}})",
        // a class that contains itself, directly and through another
        R"({"class_cfg": [{"class_name": "A", "field": [{"type": 0, "class_index": 0, "field_name": "a"}]}]})",
        R"({"class_cfg": [{"class_name": "A", "field": [{"type": 0, "class_index": 1, "field_name": "b"}]},
                          {"class_name": "B", "field": [{"type": 0, "class_index": 0, "field_name": "a"}]}]})",
    };
    for (const char* text : bad)
        EXPECT_THROW(SocketConfig::Parse(text), std::runtime_error) << text;
    // Only the decimal text of an id is its key.
    SocketConfig padded =
        SocketConfig::Parse(R"({"function_cfg": {"007": {"function_name": "X"}}})");
    EXPECT_EQ(padded.Find(7), nullptr);
}
