#pragma once
// A reference to a Lua function that C++ can call. Call converts the arguments with LuaStack,
// runs the function in a protected call with a traceback handler and converts the result
// strictly (LuaTypeError naming the expected type). A Lua error arrives as LuaError with the
// message and the traceback. Calling a reference whose state has closed logs and does nothing.
//
// std::function<R(A...)> converts both ways: a Lua function becomes a C++ callable (a delegate)
// that holds the reference; a C++ callable becomes a Lua function; one that came from Lua goes
// back as the same Lua function.
#include <lua.hpp>

#include <functional>
#include <string>
#include <type_traits>

#include "engine/lua/LuaInvoke.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

namespace LuaDetail {
// Pushes the shared traceback handler; returns its absolute index.
int PushErrorHandler(lua_State* L);
// Builds the LuaError for a failed lua_pcall (error value on top) and pops it.
LuaError PopError(lua_State* L, int status);
}  // namespace LuaDetail

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef r) : LuaRef(std::move(r)) {}

    // Calls the function; R may be void, one type, or std::tuple<...> for several results.
    template <class R = void, class... A>
    R Call(const A&... args) const {
        lua_State* L = UsableState("call");
        if (!L) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        const int top = lua_gettop(L);
        const int handler = LuaDetail::PushErrorHandler(L);
        Push(L);
        (LuaStack<std::remove_cvref_t<A>>::Push(L, args), ...);
        constexpr int nres = kLuaResultCount<R>;
        int status = lua_pcall(L, static_cast<int>(sizeof...(A)), nres, handler);
        if (status != 0) {
            LuaError err = LuaDetail::PopError(L, status);
            lua_settop(L, top);
            throw err;
        }
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
        } else {
            struct Restore {
                lua_State* L;
                int top;
                ~Restore() { lua_settop(L, top); }
            } restore{L, top};
            try {
                return static_cast<R>(LuaStack<R>::Get(L, handler + 1));
            } catch (const LuaTypeError& e) {
                throw LuaError("Lua function result: " + std::string(e.what()), "");
            }
        }
    }
};

namespace LuaDetail {
template <class R, class... A>
struct LuaFunctionCaller {
    LuaFunction fn;
    R operator()(A... a) const { return fn.Call<R>(a...); }
};

template <class Sig>
void PushStdFunction(lua_State* L, const std::function<Sig>& f);
}  // namespace LuaDetail

template <>
struct LuaStack<LuaFunction> {
    static void Push(lua_State* L, const LuaFunction& f) { f.Push(L); }
    static LuaFunction Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TFUNCTION) LuaDetail::ThrowType(L, idx, "function");
        return LuaFunction(LuaRef::FromStack(L, idx));
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        int t = lua_type(L, idx);
        return t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE;
    }
};

template <class R, class... A>
struct LuaStack<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    using Caller = LuaDetail::LuaFunctionCaller<R, A...>;
    static void Push(lua_State* L, const Fn& f) {
        if (!f) {
            lua_pushnil(L);
        } else if (const Caller* c = f.template target<Caller>()) {
            c->fn.Push(L);
        } else {
            LuaDetail::PushStdFunction(L, f);
        }
    }
    static Fn Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TFUNCTION) LuaDetail::ThrowType(L, idx, "function");
        if (lua_iscfunction(L, idx)) {
            // One of ours going back: unwrap the C++ callable instead of wrapping it twice.
            if (lua_getupvalue(L, idx, 2)) {
                Fn* inner = LuaDetail::ToValue<Fn>(L, -1);
                lua_pop(L, 1);
                if (inner) return *inner;
            }
        }
        return Fn(Caller{LuaFunction(LuaRef::FromStack(L, idx))});
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        int t = lua_type(L, idx);
        return t == LUA_TFUNCTION || t == LUA_TNIL || t == LUA_TNONE;
    }
};

namespace LuaDetail {
// A C++ callable as a Lua function: a bound function whose second upvalue keeps the callable.
template <class Sig>
void PushStdFunction(lua_State* L, const std::function<Sig>& f) {
    auto bf = std::make_unique<BoundFunction>();
    bf->name = "delegate";
    bf->overloads.push_back(MakeOverload(f));
    EnsureInternalMetatable(L, &LuaClassInfo::Of<std::function<Sig>>());
    NewValueBox<std::function<Sig>>(L, f);
    PushBoundFunction(L, std::move(bf), 1);
}
}  // namespace LuaDetail

}  // namespace Engine
