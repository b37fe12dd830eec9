#pragma once
// References from C++ into a Lua state (functions, tables, any value), kept in the state's
// registry. Each carries its state's generation: once that state is closed (a reload builds a new
// one), pushing, calling or releasing an old reference is a logged no-op, never a use of freed
// memory.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class LuaState;

// Shared by a LuaState and every reference into it; outlives the state.
struct LuaLife : std::enable_shared_from_this<LuaLife> {
    lua_State* L = nullptr;  // null once the state is closed
    uint64_t generation = 0;
    LuaState* owner = nullptr;
    int tracebackRef = LUA_NOREF;
    bool staleReleaseLogged = false;

    bool alive() const { return L != nullptr; }
    // The life record of the state that L belongs to (any of its threads), or nullptr.
    static LuaLife* Of(lua_State* L);
};

class LuaRef {
public:
    LuaRef() = default;
    // References the value at idx (any type; nil gives an empty reference).
    static LuaRef FromStack(lua_State* L, int idx);

    // True while the reference holds a value and its state is open.
    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    // The Lua type of the value (LUA_TNIL when empty or stale).
    int Type() const;
    uint64_t generation() const;
    // The state's main thread, or nullptr when stale or empty.
    lua_State* state() const;

    // Pushes the value onto L (a thread of the same state). A stale or empty reference pushes nil
    // and returns false; a stale one logs.
    bool Push(lua_State* L) const;
    void Reset() { _d.reset(); }

    bool operator==(const LuaRef& o) const { return _d == o._d; }

protected:
    // The state's main thread when the reference can be used; logs "what" when stale.
    lua_State* UsableState(const char* what) const;

private:
    struct Data {
        std::shared_ptr<LuaLife> life;
        uint64_t generation = 0;
        int ref = LUA_NOREF;
        ~Data();
    };
    std::shared_ptr<Data> _d;
};

}  // namespace Engine
