#pragma once
// A reference to a Lua table. Reads and writes are raw (no metamethods run from C++).
#include <lua.hpp>

#include <string>
#include <type_traits>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef r) : LuaRef(std::move(r)) {}

    // t[key] converted to T (strictly; LuaError naming the expected type). Default T when stale.
    template <class T, class K>
    T Get(const K& key) const {
        lua_State* L = UsableState("read a table");
        if (!L) return T{};
        const int top = lua_gettop(L);
        Push(L);
        LuaStack<std::remove_cvref_t<K>>::Push(L, key);
        lua_rawget(L, -2);
        try {
            T v = static_cast<T>(LuaStack<T>::Get(L, -1));
            lua_settop(L, top);
            return v;
        } catch (const LuaTypeError& e) {
            lua_settop(L, top);
            throw LuaError("table field: " + std::string(e.what()), "");
        }
    }

    template <class K, class V>
    void Set(const K& key, const V& value) const {
        lua_State* L = UsableState("write a table");
        if (!L) return;
        const int top = lua_gettop(L);
        Push(L);
        LuaStack<std::remove_cvref_t<K>>::Push(L, key);
        LuaStack<std::remove_cvref_t<V>>::Push(L, value);
        lua_rawset(L, -3);
        lua_settop(L, top);
    }

    // The sequence length (#t without metamethods); 0 when stale.
    size_t Length() const;
};

template <>
struct LuaStack<LuaTable> {
    static void Push(lua_State* L, const LuaTable& t) { t.Push(L); }
    static LuaTable Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TTABLE) LuaDetail::ThrowType(L, idx, "table");
        return LuaTable(LuaRef::FromStack(L, idx));
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        int t = lua_type(L, idx);
        return t == LUA_TTABLE || t == LUA_TNIL || t == LUA_TNONE;
    }
};

}  // namespace Engine
