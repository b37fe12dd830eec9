/*
 * Runs C++ functions on behalf of Lua. A BoundFunction sits boxed in userdata that is upvalue 1 of
 * a C closure over Thunk; a call goes from Thunk to Dispatch, which picks an overload that reads
 * its own arguments from the stack. Failures travel as C++ exceptions up to Thunk and leave it as
 * Lua errors prefixed with the script position.
 */
#include "engine/lua/LuaInvoke.h"

#include <cstring>
#include <string>

#include "engine/lua/LuaInternal.h"

namespace Engine::LuaDetail {

namespace {

struct BoundHolder {
    std::unique_ptr<BoundFunction> fn;
};

std::string ArgTypes(lua_State* L) {
    std::string s = "(";
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        if (i > 1) s += ", ";
        s += TypeNameAt(L, i);
    }
    return s + ")";
}

int Thunk(lua_State* L) {
    {
        auto* holder =
            static_cast<LuaValueBox<BoundHolder>*>(lua_touserdata(L, lua_upvalueindex(1)));
        BoundFunction* bf = holder->value.fn.get();
        std::string err;
        try {
            return bf->Dispatch(L);
        } catch (const LuaTypeError& e) {
            // Stack index 1 is self for an instance method, so a bad value at index 3 is reported
            // as argument #2, the way the script writes the call.
            if (bf->hasSelf && e.index() == 1)
                err = "calling '" + bf->name + "' on bad self (" + e.what() + ")";
            else
                err = "bad argument #" + std::to_string(bf->hasSelf ? e.index() - 1 : e.index()) +
                      " to '" + bf->name + "' (" + e.what() + ")";
        } catch (const std::exception& e) {
            err = e.what();
        } catch (...) {
            throw;  // a Lua error unwinding through us (LuaJIT uses C++ unwinding on x64)
        }
        std::string where = WhereInScript(L);
        lua_pushlstring(L, where.data(), where.size());
        lua_pushlstring(L, err.data(), err.size());
        lua_concat(L, 2);
    }
    // Raised outside the block above, because lua_error does not return and the strings must be
    // destroyed before it leaves.
    return lua_error(L);
}

}  // namespace

int BoundFunction::Dispatch(lua_State* L) {
    // A sole overload skips Match, so a wrong argument gives its own conversion error, with an
    // index, instead of the general message below.
    if (overloads.size() == 1) return overloads.front()->Call(L);
    const int n = lua_gettop(L);
    // All overloads get a strict try before a loose one: called with 1.5, an int form registered
    // first is passed over and a float form wins.
    for (bool loose : {false, true})
        for (auto& o : overloads)
            if (o->Match(L, n, loose)) return o->Call(L);
    throw std::runtime_error("no overload of '" + name + "' takes " + ArgTypes(L));
}

void PushBoundFunction(lua_State* L, std::unique_ptr<BoundFunction> bf, int extraUpvalues) {
    EnsureInternalMetatable(L, &LuaClassInfo::Of<BoundHolder>());
    EmplaceValueBox<BoundHolder>(L)->fn = std::move(bf);
    // Thunk expects the box in upvalue 1, so it is moved below the extras: with two of them, u1 u2
    // box becomes box u1 u2.
    if (extraUpvalues > 0) lua_insert(L, -1 - extraUpvalues);
    lua_pushcclosure(L, Thunk, 1 + extraUpvalues);
}

BoundFunction* ToBoundFunction(lua_State* L, int idx) {
    if (!lua_iscfunction(L, idx)) return nullptr;
    if (!lua_getupvalue(L, idx, 1)) return nullptr;
    BoundHolder* h = ToValue<BoundHolder>(L, -1);
    lua_pop(L, 1);
    return h ? h->fn.get() : nullptr;
}

std::string WhereInScript(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running C function, so the walk starts at its caller and takes the nearest
    // frame that has a script line outside the prelude.
    for (int level = 1; level < 32 && lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar)) break;
        if (ar.currentline <= 0) continue;  // C functions
        if (std::strcmp(ar.source, kPreludeChunkName) == 0) continue;
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
    }
    return {};
}

}  // namespace Engine::LuaDetail
