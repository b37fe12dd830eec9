#pragma once
// Engine::Value (the dynamic value of registered fields and messages) both ways: null is nil,
// numbers, text, vectors, quaternions and colours as their Lua forms, objects as handles, arrays
// as sequences. An integral Lua number becomes an integer Value, any other a real.
#include <lua.hpp>

#include "engine/core/Value.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

template <>
struct LuaStack<Value> {
    static void Push(lua_State* L, const Value& v);
    static Value Get(lua_State* L, int idx);
    static bool Is(lua_State*, int, bool = false) { return true; }
};

}  // namespace Engine
