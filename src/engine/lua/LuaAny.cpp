/*
 * Converts between Lua stack values and the variant inside LuaAny: FromStack picks the alternative
 * by Lua type, and Push visits whichever one is held.
 */
#include "engine/lua/LuaAny.h"

namespace Engine {

LuaAny LuaAny::FromStack(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return LuaAny();
        case LUA_TBOOLEAN:
            return LuaAny(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER:
            return LuaAny(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            // The explicit length keeps zero bytes inside the string, and Push does the same by
            // passing size().
            const char* s = lua_tolstring(L, idx, &n);
            return LuaAny(std::string(s, n));
        }
        default:
            return LuaAny(LuaRef::FromStack(L, idx));
    }
}

void LuaAny::Push(lua_State* L) const {
    std::visit(
        [L](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // Resolved at compile time for each alternative, so the final else is left to Pusher;
            // a new alternative without its own branch would need a push member to compile.
            if constexpr (std::is_same_v<V, std::monostate>)
                lua_pushnil(L);
            else if constexpr (std::is_same_v<V, bool>)
                lua_pushboolean(L, v);
            else if constexpr (std::is_same_v<V, double>)
                lua_pushnumber(L, v);
            else if constexpr (std::is_same_v<V, std::string>)
                lua_pushlstring(L, v.data(), v.size());
            else if constexpr (std::is_same_v<V, LuaRef>)
                v.Push(L);
            else
                v.push(L);
        },
        _v);
}

}  // namespace Engine
