#pragma once
// A script's component-type argument as a registered type name: a bound class table (`Image`)
// or a type name ("Image", "Engine.Image"). The bindings of several folders read it.
#include <string>

struct lua_State;

namespace Engine {

// Throws std::invalid_argument (a Lua error) for anything else.
std::string LuaComponentTypeArg(lua_State* L, int idx);

}  // namespace Engine
