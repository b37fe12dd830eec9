#pragma once
// Engine::Value (the dynamic value of registered fields and messages) both ways: null is nil,
// numbers, text, vectors, quaternions and colours as their Lua forms, objects as handles, arrays
// as sequences. An integral Lua number becomes an integer Value, any other a real.
#include <lua.hpp>

#include <functional>
#include <vector>

#include "engine/core/Value.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

template <>
struct LuaStack<Value> {
    static void Push(lua_State* L, const Value& v);
    static Value Get(lua_State* L, int idx);
    static bool Is(lua_State*, int, bool = false) { return true; }
};

// A callback over an array of values that calls fn with each element as its own argument (the
// object-array callbacks of the client). A Lua error reaches the caller as LuaError; after the
// state closed a call logs and does nothing.
std::function<void(const std::vector<Value>&)> LuaSpreadArgs(LuaFunction fn);

}  // namespace Engine
