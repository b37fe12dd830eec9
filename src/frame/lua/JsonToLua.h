#pragma once
// JSON text into nested Lua tables (Lua sees these as Util.JsonDecode and Util.JsonDecodeNormal).
// Strings stay strings, booleans booleans, every number becomes a Lua number (a double: ids and
// times above 2^24 keep every digit), null leaves the key absent, objects become tables keyed by
// member name and arrays tables keyed 1, 2, 3, ... Nesting deeper than 512 is an error. Errors
// never reach Lua: they are logged as warnings and give nil.
#include <lua.hpp>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace Kiv {

class JsonToLua {
public:
    static constexpr int kMaxDepth = 512;

    // First reader: pushes the table (a pooled one at the root), nil on an error, a pooled empty
    // table for absent text. Returns false when it pushed nil.
    static bool JsonDecode(lua_State* L, std::optional<std::string_view> text);
    // Second reader (a document tree, then FastDataToLuaTable); same results.
    static bool JsonDecodeNormal(lua_State* L, std::optional<std::string_view> text);

    // Copies a document node into the table at index t.
    static void JsonDataToLuaTable(lua_State* L, const nlohmann::json& node, int t);
    // Pushes a leaf's Lua value.
    static void GetJsonDataObject(lua_State* L, const nlohmann::json& leaf);
    // Copies an array (keys 1, 2, ...) or an object (keys by name) into the table at index t;
    // anything else logs "Type = {0}" and leaves the table empty.
    static void FastDataToLuaTable(lua_State* L, const nlohmann::json& value, int t);
    // Sets one value into the table at index t under an integer or a text key.
    static void AddDataToTable(lua_State* L, const nlohmann::json& value, int t, int key);
    static void AddDataToTable(lua_State* L, const nlohmann::json& value, int t,
                               std::string_view key);
    // Numbers of every kind convert.
    static std::optional<double> TryParseNum(const nlohmann::json& value);
    // False for the container kinds.
    static bool IsNormalType(const nlohmann::json& value) { return !value.is_structured(); }

private:
    static bool PushValue(lua_State* L, const nlohmann::json& value, int depth);
};

}  // namespace Kiv
