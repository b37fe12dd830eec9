// JSON text into Lua tables: both readers on the same bytes. Neither may crash or leave the Lua
// stack changed, and when both accept a document they must build the same tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/lua/LuaState.h"
#include "frame/lua/JsonToLua.h"
#include "util/Debugger.h"

namespace {

// Hands the same bytes to both JSON decoders on one Lua state and compares what they built as
// text. State() sets that state up on first use and defines the Lua function dump in it, which the
// entry point fetches as a global to turn each result into a string. The state outlives a run, so
// each run puts the stack top back where it found it.
Engine::LuaState& State() {
    static Engine::LuaState lua;
    static bool ready = [] {
        Kiv::Debugger::useLog = false;
        Engine::Debug::SetConsoleEcho(false);
        // Keys are sorted by their text because pairs gives no fixed order, so equal tables could
        // otherwise dump differently.
        lua.DoString(R"(
            function dump(v)
                if type(v) ~= "table" then return type(v) .. ":" .. tostring(v) end
                local keys = {}
                for k in pairs(v) do keys[#keys + 1] = k end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. dump(v[k]) end
                return "{" .. table.concat(parts, ",") .. "}"
            end
        )");
        return true;
    }();
    (void)ready;
    return lua;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::LuaState& lua = State();
    lua_State* L = lua.L();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int top = lua_gettop(L);
    bool first = Kiv::JsonToLua::JsonDecode(L, text);
    bool second = Kiv::JsonToLua::JsonDecodeNormal(L, text);
    // Each decoder must leave exactly one value, even when it rejects the text; the indices below
    // count on that.
    if (lua_gettop(L) != top + 2) std::abort();
    if (first && second) {
        lua_getglobal(L, "dump");
        lua_pushvalue(L, -3);
        lua_call(L, 1, 1);
        lua_getglobal(L, "dump");
        // The first dump string now sits above both results, so -3 is the second result here.
        lua_pushvalue(L, -3);
        lua_call(L, 1, 1);
        if (!lua_rawequal(L, -1, -2)) std::abort();
    }
    lua_settop(L, top);
    static int n = 0;
    if (++n % 256 == 0) lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
