#include "frame/lua/JsonToLua.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "frame/lua/LuaTablePool.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

using json = nlohmann::json;

// Builds the tables straight on the Lua stack while the text is read: no document in between.
// Stack per open container: the table, and for objects the pending key.
class LuaTableSax {
public:
    LuaTableSax(lua_State* L) : _L(L) {}

    bool null() {
        lua_pushnil(_L);
        return Set();
    }
    bool boolean(bool v) {
        lua_pushboolean(_L, v);
        return Set();
    }
    bool number_integer(json::number_integer_t v) {
        lua_pushnumber(_L, static_cast<lua_Number>(v));
        return Set();
    }
    bool number_unsigned(json::number_unsigned_t v) {
        lua_pushnumber(_L, static_cast<lua_Number>(v));
        return Set();
    }
    bool number_float(json::number_float_t v, const std::string&) {
        lua_pushnumber(_L, v);
        return Set();
    }
    bool string(std::string& v) {
        lua_pushlstring(_L, v.data(), v.size());
        return Set();
    }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t n) { return Open(false, n); }
    bool start_array(std::size_t n) { return Open(true, n); }
    bool key(std::string& k) {
        lua_pushlstring(_L, k.data(), k.size());
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return Fail(e.what());
    }

    const std::string& error() const { return _error; }

private:
    struct Frame {
        bool array;
        int next;
    };

    bool Fail(const std::string& why) {
        _error = why;
        return false;
    }
    bool Open(bool array, std::size_t n) {
        if (_frames.size() >= static_cast<size_t>(JsonToLua::kMaxDepth))
            return Fail("JSON nested deeper than " + std::to_string(JsonToLua::kMaxDepth));
        if (!lua_checkstack(_L, 4)) return Fail("Lua stack exhausted");
        if (_frames.empty()) {
            LuaTablePool::NewLuaEmptyTable(_L);  // the root comes from the pool
        } else {
            int hint =
                n == std::size_t(-1) ? 0 : static_cast<int>(std::min<std::size_t>(n, 1 << 16));
            lua_createtable(_L, array ? hint : 0, array ? 0 : hint);
        }
        _frames.push_back({array, 1});
        return true;
    }
    bool Close() {
        _frames.pop_back();
        if (_frames.empty()) {
            _done = true;
            return true;
        }
        return Set();
    }
    // The value on top goes into the open container.
    bool Set() {
        if (_frames.empty()) {  // a bare scalar document: nothing to copy
            lua_pop(_L, 1);
            return true;
        }
        Frame& f = _frames.back();
        if (f.array)
            lua_rawseti(_L, -2, f.next++);
        else
            lua_rawset(_L, -3);
        return true;
    }

    lua_State* _L;
    std::vector<Frame> _frames;
    std::string _error;
    bool _done = false;

public:
    bool done() const { return _done; }
};

}  // namespace

bool JsonToLua::JsonDecode(lua_State* L, std::optional<std::string_view> text) {
    if (!text) {
        LuaTablePool::NewLuaEmptyTable(L);
        return true;
    }
    const int top = lua_gettop(L);
    LuaTableSax sax(L);
    bool ok = false;
    std::string error;
    try {
        ok = json::sax_parse(*text, &sax, json::input_format_t::json, true);
        if (!ok) error = sax.error();
    } catch (const std::exception& e) {
        error = e.what();
        ok = false;
    }
    if (ok && !sax.done()) {  // a scalar document: an empty table, as the copy finds no members
        lua_settop(L, top);
        LuaTablePool::NewLuaEmptyTable(L);
        return true;
    }
    if (!ok) {
        lua_settop(L, top);
        Debugger::LogWarning("JsonDecode: {0}", error);
        lua_pushnil(L);
        return false;
    }
    lua_settop(L, top + 1);
    return true;
}

bool JsonToLua::JsonDecodeNormal(lua_State* L, std::optional<std::string_view> text) {
    if (!text) {
        LuaTablePool::NewLuaEmptyTable(L);
        return true;
    }
    const int top = lua_gettop(L);
    try {
        json doc = json::parse(*text, [](int depth, json::parse_event_t, json&) {
            if (depth >= kMaxDepth)
                throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxDepth));
            return true;
        });
        LuaTablePool::NewLuaEmptyTable(L);
        FastDataToLuaTable(L, doc, lua_gettop(L));
        return true;
    } catch (const std::exception& e) {
        lua_settop(L, top);
        Debugger::LogWarning("JsonDecodeNormal: {0}", e.what());
        lua_pushnil(L);
        return false;
    }
}

void JsonToLua::GetJsonDataObject(lua_State* L, const json& leaf) {
    switch (leaf.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            lua_pushnil(L);
            return;
        case json::value_t::boolean:
            lua_pushboolean(L, leaf.get<bool>());
            return;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            lua_pushnumber(L, leaf.get<double>());
            return;
        case json::value_t::string: {
            const auto& s = leaf.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        default:
            LuaTablePool::NewLuaEmptyTable(L);
            return;
    }
}

void JsonToLua::JsonDataToLuaTable(lua_State* L, const json& node, int t) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    if (!lua_checkstack(L, 3)) throw std::runtime_error("Lua stack exhausted");
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) {
            lua_pushlstring(L, k.data(), k.size());
            if (v.is_structured()) {
                LuaTablePool::NewLuaEmptyTable(L);
                JsonDataToLuaTable(L, v, lua_gettop(L));
            } else {
                GetJsonDataObject(L, v);
            }
            lua_rawset(L, t);
        }
    } else if (node.is_array()) {
        int i = 1;
        for (const auto& v : node) {
            if (v.is_structured()) {
                LuaTablePool::NewLuaEmptyTable(L);
                JsonDataToLuaTable(L, v, lua_gettop(L));
            } else {
                GetJsonDataObject(L, v);
            }
            lua_rawseti(L, t, i++);
        }
    }
}

std::optional<double> JsonToLua::TryParseNum(const json& value) {
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

bool JsonToLua::PushValue(lua_State* L, const json& value, int depth) {
    if (value.is_null()) {
        lua_pushnil(L);
        return true;
    }
    if (value.is_structured()) {
        if (depth > kMaxDepth)
            throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxDepth));
        lua_createtable(L, value.is_array() ? static_cast<int>(value.size()) : 0,
                        value.is_object() ? static_cast<int>(value.size()) : 0);
        FastDataToLuaTable(L, value, lua_gettop(L));
        return true;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
        return true;
    }
    if (value.is_boolean()) {
        lua_pushboolean(L, value.get<bool>());
        return true;
    }
    if (auto n = TryParseNum(value)) {
        lua_pushnumber(L, *n);
        return true;
    }
    Debugger::LogWarning("Type = {0}", value.type_name());
    return false;
}

void JsonToLua::AddDataToTable(lua_State* L, const json& value, int t, int key) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    if (PushValue(L, value, 0)) lua_rawseti(L, t, key);
}

void JsonToLua::AddDataToTable(lua_State* L, const json& value, int t, std::string_view key) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    lua_pushlstring(L, key.data(), key.size());
    if (PushValue(L, value, 0))
        lua_rawset(L, t);
    else
        lua_pop(L, 1);
}

void JsonToLua::FastDataToLuaTable(lua_State* L, const json& value, int t) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    if (!lua_checkstack(L, 4)) throw std::runtime_error("Lua stack exhausted");
    if (value.is_array()) {
        int i = 1;
        for (const auto& v : value) AddDataToTable(L, v, t, i++);
    } else if (value.is_object()) {
        for (const auto& [k, v] : value.items()) AddDataToTable(L, v, t, k);
    } else {
        Debugger::LogWarning("Type = {0}", value.type_name());
    }
}

}  // namespace Kiv
