#pragma once
// Registry keys and helpers shared by the binding's sources (not for client code).
#include <lua.hpp>

#include <string>

namespace Engine {
class LuaState;
}

namespace Engine::LuaDetail {

extern char kObjectCacheKey;  // weak-valued table: instance id -> userdata
extern char kHelpersKey;      // the prelude's table of metamethod makers
extern char kTracebackKey;    // the error handler

// Chunk name of the binding's own Lua code; error positions skip its frames.
inline constexpr const char* kPreludeChunkName = "=[binding]";

// registry[lightuserdata(key)] onto the stack.
inline void PushRegistry(lua_State* L, const void* key) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}
inline void SetRegistry(lua_State* L, const void* key) {  // pops the value
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// "file:line: " of the innermost Lua frame outside the binding's own code ("" when none).
std::string WhereInScript(lua_State* L);

int BoxGC(lua_State* L);
int BoxEq(lua_State* L);
int BoxToString(lua_State* L);

// Binds Vector2/3/4, Quaternion and Color (every state has them).
void RegisterMathTypes(LuaState& lua);

// Sets up the registry data of a new state (cache, helpers, error handler).
void InitState(lua_State* L);

}  // namespace Engine::LuaDetail
