/*
 * Keeps Lua values alive for C++ by storing them in the registry under integer slots. FromStack
 * takes a slot, copies of a LuaRef share it through one Data, and the last copy frees it. Each use
 * first checks the shared LuaLife, which is found from a lua_State through a registry entry that
 * LuaAttachLife must have written beforehand.
 */
#include "engine/lua/LuaRef.h"

#include <string>

#include "engine/core/Debug.h"

namespace Engine {

namespace {
// Only the address matters: it is a registry key that no other code can hold by chance.
char g_lifeKey;
}

// The registry is shared by all threads of a state, so a coroutine finds the same record. With no
// entry the lookup yields nil and the result is null.
LuaLife* LuaLife::Of(lua_State* L) {
    lua_pushlightuserdata(L, &g_lifeKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* life = static_cast<LuaLife*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return life;
}

// Called by LuaState when it opens: records the life in the registry.
void LuaAttachLife(lua_State* L, LuaLife* life) {
    lua_pushlightuserdata(L, &g_lifeKey);
    lua_pushlightuserdata(L, life);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    if (lua_isnoneornil(L, idx)) return r;
    LuaLife* life = LuaLife::Of(L);
    if (!life) return r;
    // luaL_ref pops what it stores, so it is given a copy and the caller's stack stays as it was.
    lua_pushvalue(L, idx);
    auto d = std::make_shared<Data>();
    d->life = life->shared_from_this();
    d->generation = life->generation;
    d->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    r._d = std::move(d);
    return r;
}

// Runs when the last LuaRef sharing this Data goes. The slot is returned only to the state that
// issued it; after a close the registry is gone with it.
LuaRef::Data::~Data() {
    if (ref == LUA_NOREF || ref == LUA_REFNIL) return;
    if (life->alive() && life->generation == generation) {
        luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
    } else if (!life->staleReleaseLogged) {
        // A reload leaves many references behind (delegates, pooled tables); say it once.
        life->staleReleaseLogged = true;
        Debug::Log("Lua reference released after its Lua state (generation " +
                   std::to_string(generation) + ") closed; ignored");
    }
}

bool LuaRef::IsValid() const {
    return _d && _d->life->alive() && _d->life->generation == _d->generation;
}

uint64_t LuaRef::generation() const {
    return _d ? _d->generation : 0;
}

lua_State* LuaRef::state() const {
    return IsValid() ? _d->life->L : nullptr;
}

// An empty reference gives null silently, while a stale one is also logged.
lua_State* LuaRef::UsableState(const char* what) const {
    if (!_d) return nullptr;
    if (!IsValid()) {
        Debug::LogWarning(std::string(what) +
                          " through a Lua reference whose Lua state (generation " +
                          std::to_string(_d->generation) + ") is closed; ignored");
        return nullptr;
    }
    return _d->life->L;
}

int LuaRef::Type() const {
    lua_State* L = state();
    if (!L) return LUA_TNIL;
    lua_rawgeti(L, LUA_REGISTRYINDEX, _d->ref);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

// Exactly one value is pushed on each path, so callers can count on the stack depth even when the
// result is false.
bool LuaRef::Push(lua_State* L) const {
    if (!_d) {
        lua_pushnil(L);
        return false;
    }
    if (!UsableState("push")) {
        lua_pushnil(L);
        return false;
    }
    // A slot number has meaning only in its own registry; in another state it could name an
    // unrelated value.
    if (LuaLife::Of(L) != _d->life.get()) {
        Debug::LogError("Lua reference pushed into another Lua state; pushed nil");
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, _d->ref);
    return true;
}

}  // namespace Engine
