/*
 * Opens a LuaJIT state, ties it to a shared LuaLife record, then loads the standard libraries, the
 * registry data and the base bindings, in that order. Script text is compiled by Load, or by
 * LoadThroughReader when it is named as a file, and runs only afterwards. Once a reader is set,
 * require, dofile and loadfile take the reader path too. Global lookups go through PushPath, which
 * leaves one value for the caller to wrap in a reference and pop. Close clears the state pointer
 * in the shared record, which is how lookups and loads learn that the state is gone.
 */
#include "engine/lua/LuaState.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaInternal.h"

namespace Engine {

void LuaAttachLife(lua_State* L, LuaLife* life);  // LuaRef.cpp

namespace {

// Starts at 1 and is bumped for each opened state, so the first state gets generation 1 and the
// second gets 2.
std::atomic<uint64_t> g_nextGeneration{1};

// Metamethod makers, in Lua so that LuaJIT compiles member lookups into the caller's trace.
const char* const kPrelude = R"lua(
local rawget, error = rawget, error
local H = {}
function H.index(methods, getters, fallback)
  return function(self, k)
    local v = rawget(methods, k)
    if v ~= nil then return v end
    local g = rawget(getters, k)
    if g ~= nil then return g(self) end
    return fallback(self, k)
  end
end
function H.newindex(setters, fallback)
  return function(self, k, v)
    local s = rawget(setters, k)
    if s ~= nil then s(self, v) return end
    fallback(self, k, v)
  end
end
function H.sindex(sgetters, fallback)
  return function(t, k)
    local g = rawget(sgetters, k)
    if g ~= nil then return g() end
    return fallback(t, k)
  end
end
function H.snewindex(ssetters, fallback)
  return function(t, k, v)
    local s = rawget(ssetters, k)
    if s ~= nil then s(v) return end
    fallback(t, k, v)
  end
end
function H.call(cls, name)
  return function(_, ...)
    local new = rawget(cls, "New")
    if new == nil then error(name .. " has no constructor", 2) end
    return new(...)
  end
end
return H
)lua";

// Turns the error value into text before adding the stack: strings and numbers are used directly,
// other values go through __tostring, and failing that only their type name is reported.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 starts the trace at the caller, leaving this handler out of it.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// True for nil, a missing argument, and an object box whose native object has expired or been
// destroyed. Every other value, including boxes of another kind, gives false.
int IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        LuaBox* box = LuaDetail::ToBox(L, 1);
        if (box && box->cls->kind == LuaClassInfo::Kind::Object) {
            auto* ob = static_cast<LuaObjectBox*>(box);
            auto s = ob->weak.lock();
            null = !s || s->IsDestroyed();
        }
    }
    lua_pushboolean(L, null);
    return 1;
}

// "a.b" -> "a/b.lua"; "a/b.lua" stays.
std::string ModuleFileName(std::string name) {
    // The suffix comes off before dots become slashes, otherwise "a/b.lua" would turn into
    // "a/b/lua.lua".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0)
        name.resize(name.size() - 4);
    for (char& c : name)
        if (c == '.') c = '/';
    return name + ".lua";
}

// Reads a script through the state's reader and leaves the compiled chunk (or an error text)
// on the stack; returns 0 on success, 1 when missing, 2 on a syntax error or read failure.
int LoadThroughReader(lua_State* L, const std::string& file) {
    LuaState* state = LuaState::From(L);
    LuaScriptReader* reader = state ? state->scriptReader() : nullptr;
    std::optional<std::string> bytes;
    std::string failure;
    // A C++ exception from the reader must not unwind through Lua's frames, so it is caught here
    // and becomes an error text on the stack.
    try {
        if (reader) bytes = reader->ReadFile(file);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        lua_pushlstring(L, failure.data(), failure.size());
        return 2;
    }
    if (!bytes) {
        lua_pushfstring(L, "script '%s' not found", file.c_str());
        return 1;
    }
    // The "@" prefix tells Lua the chunk name is a file name, so messages read like "a/b.lua:3:
    // ...".
    std::string chunk = "@" + file;
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) != 0) return 2;
    return 0;
}

// Follows the require protocol: a loader function on success, a string when the script is missing
// so that require can try on and list it, and a raised error when the script exists but fails to
// load. The inner block destroys the std::string before lua_error, which may jump past
// destructors.
int Searcher(lua_State* L) {
    {
        std::string file = ModuleFileName(luaL_checkstring(L, 1));
        int rc = LoadThroughReader(L, file);
        if (rc == 0) return 1;
        if (rc == 1) {
            lua_pushfstring(L, "\n\tno script '%s' in the script loader", file.c_str());
            return 1;
        }
        lua_pushfstring(L, "error loading module '%s':\n\t%s", lua_tostring(L, 1),
                        lua_tostring(L, -1));
    }
    return lua_error(L);
}

int DoFileThroughReader(lua_State* L) {
    {
        std::string file = luaL_checkstring(L, 1);
        // Keeps only the name at index 1, so everything above it after the call is a result: a
        // chunk returning two values leaves the top at 3, and 3 - 1 = 2 are returned.
        lua_settop(L, 1);
        if (LoadThroughReader(L, file) != 0) goto fail;
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
fail:
    return lua_error(L);
}

int LoadFileThroughReader(lua_State* L) {
    {
        std::string file = luaL_checkstring(L, 1);
        if (LoadThroughReader(L, file) == 0) return 1;
    }
    // Puts nil beneath the error text already on the stack, giving the script the usual nil,
    // message pair.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void OpenLib(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

}  // namespace

namespace LuaDetail {

void InitState(lua_State* L) {
    lua_newtable(L);  // handle cache, weak values: a handle lives while Lua holds it
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    SetRegistry(L, &kObjectCacheKey);

    lua_pushcfunction(L, Traceback);
    SetRegistry(L, &kTracebackKey);

    // The prelude runs once and returns its table of makers, which stays in the registry. It reads
    // rawget and error as globals, so the base library has to be open by now.
    if (luaL_loadbuffer(L, kPrelude, std::strlen(kPrelude), kPreludeChunkName) != 0 ||
        lua_pcall(L, 0, 1, 0) != 0)
        throw std::runtime_error(std::string("Lua binding prelude failed: ") + lua_tostring(L, -1));
    SetRegistry(L, &kHelpersKey);

    lua_pushcfunction(L, IsNull);
    lua_setfield(L, LUA_GLOBALSINDEX, "IsNull");
}

}  // namespace LuaDetail

LuaState* LuaState::From(lua_State* L) {
    LuaLife* life = L ? LuaLife::Of(L) : nullptr;
    return life ? life->owner : nullptr;
}

LuaState::LuaState() : LuaState(Options{}) {}

LuaState::LuaState(Options options) : _life(std::make_shared<LuaLife>()) {
    Open(options);
}

LuaState::~LuaState() {
    Close();
}

void LuaState::Open(Options options) {
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("luaL_newstate failed: LuaJIT could not allocate its state");
    _life->L = L;
    _life->generation = g_nextGeneration.fetch_add(1);
    _life->owner = this;
    LuaAttachLife(L, _life.get());

    OpenLib(L, luaopen_base, "");
    OpenLib(L, luaopen_package, LUA_LOADLIBNAME);
    OpenLib(L, luaopen_table, LUA_TABLIBNAME);
    OpenLib(L, luaopen_io, LUA_IOLIBNAME);
    OpenLib(L, luaopen_os, LUA_OSLIBNAME);
    OpenLib(L, luaopen_string, LUA_STRLIBNAME);
    OpenLib(L, luaopen_math, LUA_MATHLIBNAME);
    OpenLib(L, luaopen_debug, LUA_DBLIBNAME);
    OpenLib(L, luaopen_bit, LUA_BITLIBNAME);
    OpenLib(L, luaopen_jit, LUA_JITLIBNAME);
    if (options.openFfi) OpenLib(L, luaopen_ffi, LUA_FFILIBNAME);

    LuaDetail::InitState(L);
    LuaClass<Object>(*this, "Engine.Object")
        .Property("name", &Object::name, &Object::set_name)
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticRawMethod("IsNull", [](lua_State* L) { return IsNull(L); });
    LuaDetail::RegisterMathTypes(*this);
    lua_settop(L, 0);
}

// Does nothing on a second call. The state pointer is cleared before lua_close so that references
// released by finalizers already see a closed state, while owner stays set until the finalizers
// have finished.
void LuaState::Close() {
    lua_State* L = _life->L;
    if (!L) return;
    // Finalizers may release references; they belong to the closing state, say nothing.
    _life->L = nullptr;
    _life->staleReleaseLogged = true;
    lua_close(L);
    _life->staleReleaseLogged = false;
    _life->owner = nullptr;
}

LuaFunction LuaState::Load(std::string_view code, const std::string& chunkName) {
    lua_State* L = this->L();
    if (!L) throw LuaError("Lua state is closed", "");
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_pop(L, 1);
        throw LuaError(msg, "");
    }
    // The reference keeps the function reachable, so the stack copy can be popped.
    LuaFunction f(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return f;
}

void LuaState::DoString(std::string_view code, const std::string& chunkName) {
    Load(code, chunkName).Call<void>();
}

// Passing null drops the reader but leaves the replaced loaders installed, so later script loads
// report "not found" instead of going back to the file system.
void LuaState::SetScriptReader(std::shared_ptr<LuaScriptReader> reader) {
    _reader = std::move(reader);
    if (_reader) InstallLoader();
}

// Builds a fresh two-entry loaders table, which drops the stock Lua file and C library searchers.
// Calling it again is harmless, because entry 1 is still the preload searcher.
void LuaState::InstallLoader() {
    lua_State* L = this->L();
    LuaStackGuard guard(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Keep the preload searcher; scripts come only through the reader.
    lua_createtable(L, 2, 0);
    lua_getfield(L, -2, "loaders");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, 1);
        // The stack is now package, new table, old loaders, searcher, so -3 is the new table.
        lua_rawseti(L, -3, 1);
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -2, "loaders");
    lua_pop(L, 1);
    lua_pushcfunction(L, DoFileThroughReader);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");
    lua_pushcfunction(L, LoadFileThroughReader);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadfile");
}

void LuaState::DoFile(const std::string& name) {
    lua_State* L = this->L();
    if (!L) throw LuaError("Lua state is closed", "");
    if (LoadThroughReader(L, name) != 0) {
        // Copied before the pop, since Lua may free the string once it is off the stack.
        std::string msg = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaError(msg, "");
    }
    LuaFunction f(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    f.Call<void>();
}

// Each step replaces the container on the stack with the value found in it, so exactly one value
// is left on every exit. For "Util.VoidDelegate" the dot is at 4: "Util" is looked up in the
// globals, start becomes 5, and "VoidDelegate" is looked up in the result. If a step before the
// last yields something other than a table, the answer is nil.
void LuaState::PushPath(std::string_view name) const {
    lua_State* L = this->L();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        std::string_view part =
            name.substr(start, dot == std::string_view::npos ? name.npos : dot - start);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

LuaRef LuaState::GetGlobalRef(std::string_view name) const {
    lua_State* L = this->L();
    if (!L) return {};
    PushPath(name);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

// Only real functions count; a table made callable through __call is treated as a miss. On a
// closed state the result is empty and nothing is logged, even with logMiss.
LuaFunction LuaState::GetFunction(std::string_view name, bool logMiss) const {
    lua_State* L = this->L();
    if (!L) return {};
    PushPath(name);
    LuaFunction f;
    if (lua_isfunction(L, -1))
        f = LuaFunction(LuaRef::FromStack(L, -1));
    else if (logMiss)
        Debug::LogWarning("Lua function " + std::string(name) + " does not exist");
    lua_pop(L, 1);
    return f;
}

LuaTable LuaState::GetTable(std::string_view name) const {
    lua_State* L = this->L();
    if (!L) return {};
    PushPath(name);
    LuaTable t;
    if (lua_istable(L, -1)) t = LuaTable(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return t;
}

void LuaState::Collect() {
    if (L()) lua_gc(L(), LUA_GCCOLLECT, 0);
}

size_t LuaState::MemoryBytes() const {
    if (!L()) return 0;
    // Lua reports whole kilobytes and the remaining bytes separately: 3 and 100 make 3 * 1024 +
    // 100 = 3172.
    return static_cast<size_t>(lua_gc(L(), LUA_GCCOUNT, 0)) * 1024 + lua_gc(L(), LUA_GCCOUNTB, 0);
}

// Only reports an imbalance and leaves the stack as it is, so guarded code must still pop what it
// pushed.
LuaStackGuard::~LuaStackGuard() {
#ifndef NDEBUG
    if (_L && lua_gettop(_L) != _top)
        Debug::LogError("Lua stack changed across a guarded scope: " + std::to_string(_top) +
                        " -> " + std::to_string(lua_gettop(_L)));
#endif
}

}  // namespace Engine
