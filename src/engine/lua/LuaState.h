#pragma once
// One Lua state on LuaJIT: opens the standard libraries, runs chunks with a chunk name, calls
// globals in protected mode with a traceback, and owns the registry data of the binding (class
// metatables, the object handle cache, the error handler). Main thread only.
//
//   Engine::LuaState lua;
//   lua.DoString("function Add(a, b) return a + b end", "=setup");
//   double r = lua.Call<double>("Add", 1, 2);          // LuaError on a Lua error or a miss
//   Engine::LuaFunction f = lua.GetFunction("Add");    // empty when missing
//
// Closing the state (Close or the destructor) makes every LuaRef into it stale.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaScriptReader.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaTable.h"

namespace Engine {

class LuaState {
public:
    struct Options {
        // The ffi library lets a script write anywhere in memory; it stays closed unless asked.
        bool openFfi = false;
    };
    LuaState();
    explicit LuaState(Options options);
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The main thread; nullptr once closed.
    lua_State* L() const { return _life->L; }
    bool IsOpen() const { return _life->L != nullptr; }
    // Distinct for every state the process opens.
    uint64_t generation() const { return _life->generation; }
    // Shared with every reference into this state; tells whether it is still open.
    const std::shared_ptr<LuaLife>& life() const { return _life; }
    void Close();

    // The LuaState that owns L (any of its threads), or nullptr.
    static LuaState* From(lua_State* L);

    // Runs a chunk; LuaError on a syntax or run-time error (the message names the chunk).
    void DoString(std::string_view code, const std::string& chunkName = "=chunk");
    // Runs a chunk and converts its first result.
    template <class R>
    R Eval(std::string_view code, const std::string& chunkName = "=chunk") {
        LuaFunction f = Load(code, chunkName);
        return f.Call<R>();
    }
    // Compiles a chunk into a function without running it.
    LuaFunction Load(std::string_view code, const std::string& chunkName);

    // Scripts for require and dofile come from the reader (replacing the file searchers).
    void SetScriptReader(std::shared_ptr<LuaScriptReader> reader);
    LuaScriptReader* scriptReader() const { return _reader.get(); }
    // Reads the named script through the reader and runs it (LuaError when missing or failing).
    void DoFile(const std::string& name);

    // A global, or a dotted path through tables ("Util.VoidDelegate"); raw lookups.
    LuaFunction GetFunction(std::string_view name, bool logMiss = false) const;
    LuaTable GetTable(std::string_view name) const;
    LuaRef GetGlobalRef(std::string_view name) const;
    template <class T>
    T GetGlobal(std::string_view name) const {
        lua_State* L = this->L();
        const int top = lua_gettop(L);
        PushPath(name);
        try {
            T v = static_cast<T>(LuaStack<T>::Get(L, -1));
            lua_settop(L, top);
            return v;
        } catch (const LuaTypeError& e) {
            lua_settop(L, top);
            throw LuaError("global " + std::string(name) + ": " + e.what(), "");
        }
    }
    template <class T>
    void SetGlobal(std::string_view name, const T& value) {
        lua_pushlstring(L(), name.data(), name.size());
        LuaStack<std::remove_cvref_t<T>>::Push(L(), value);
        lua_rawset(L(), LUA_GLOBALSINDEX);
    }

    // Calls a global function; LuaError when it is missing or raises.
    template <class R = void, class... A>
    R Call(std::string_view name, const A&... args) {
        LuaFunction f = GetFunction(name);
        if (f.Type() != LUA_TFUNCTION)
            throw LuaError("Lua function " + std::string(name) + " does not exist", "");
        return f.Call<R>(args...);
    }

    // One full garbage collection.
    void Collect();
    // Memory in use, in bytes.
    size_t MemoryBytes() const;

    // Pushes the value at a dotted global path (nil when missing). Leaves one value.
    void PushPath(std::string_view name) const;

private:
    void Open(Options options);
    void InstallLoader();

    std::shared_ptr<LuaLife> _life;
    std::shared_ptr<LuaScriptReader> _reader;
};

// Checks in debug builds that a scope leaves the Lua stack as it found it.
class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L) : _L(L), _top(L ? lua_gettop(L) : 0) {}
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* _L;
    int _top;
};

}  // namespace Engine
