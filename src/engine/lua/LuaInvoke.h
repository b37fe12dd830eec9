#pragma once
// Calling C++ callables from Lua: argument conversion, overload choice and the exception
// boundary. A BoundFunction is one Lua-callable name with one or more overloads; Lua sees it as a
// C closure. Exceptions thrown inside become Lua errors carrying their message; Lua's own errors
// pass through untouched.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/LuaStack.h"

namespace Engine::LuaDetail {

// Signature of a callable: R(P...). Member function pointers become R(C&, P...).
template <class F>
struct FnTraits : FnTraits<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... P>
struct FnTraits<R (*)(P...)> {
    using Ret = R;
    using Params = std::tuple<P...>;
};
template <class R, class... P>
struct FnTraits<R(P...)> : FnTraits<R (*)(P...)> {};
template <class R, class K, class... P>
struct FnTraits<R (K::*)(P...) const> : FnTraits<R (*)(P...)> {};  // lambdas
template <class R, class K, class... P>
struct FnTraits<R (K::*)(P...)> : FnTraits<R (*)(P...)> {};  // mutable lambdas

template <class R, class C, class... P>
auto MemberCaller(R (C::*f)(P...)) {
    return [f](C& self, P... p) -> R { return (self.*f)(std::forward<P>(p)...); };
}
template <class R, class C, class... P>
auto MemberCaller(R (C::*f)(P...) const) {
    return [f](const C& self, P... p) -> R { return (self.*f)(std::forward<P>(p)...); };
}

// Turns a member function pointer into a callable taking self first; leaves others alone.
template <class F>
auto AsCallable(F f) {
    if constexpr (std::is_member_function_pointer_v<F>)
        return MemberCaller(f);
    else
        return f;
}
template <class P>
using ArgStack = LuaStack<std::remove_cvref_t<P>>;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class Tuple>
struct ParamInfo;
template <class... P>
struct ParamInfo<std::tuple<P...>> {
    static constexpr int kMax = sizeof...(P);
    // Parameters before the trailing optional ones must be given.
    static constexpr int kMin = [] {
        constexpr bool opt[] = {kIsOptional<std::remove_cvref_t<P>>..., false};
        int n = static_cast<int>(sizeof...(P));
        while (n > 0 && opt[n - 1]) --n;
        return n;
    }();
    static bool Match(lua_State* L, int nargs, bool loose) {
        return MatchAt(L, nargs, loose, std::index_sequence_for<P...>{});
    }
    template <size_t... I>
    static bool MatchAt([[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs,
                        [[maybe_unused]] bool loose, std::index_sequence<I...>) {
        return (
            (static_cast<int>(I) >= nargs || ArgStack<P>::Is(L, static_cast<int>(I) + 1, loose)) &&
            ...);
    }
};

template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    LuaStack<D>::Push(L, r);
    return kLuaResultCount<D>;
}

// Calls f with the Lua values from index 1 converted to its parameters; pushes its result.
template <class F>
int InvokeFromStack(lua_State* L, F& f) {
    using Tr = FnTraits<F>;
    return [&]<class... P>(std::tuple<P...>*) {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_void_v<typename Tr::Ret>) {
                f(ArgStack<P>::Get(L, static_cast<int>(I) + 1)...);
                return 0;
            } else {
                return PushResult(L, f(ArgStack<P>::Get(L, static_cast<int>(I) + 1)...));
            }
        }
        (std::index_sequence_for<P...>{});
    }(static_cast<typename Tr::Params*>(nullptr));
}

class Overload {
public:
    virtual ~Overload() = default;
    virtual int Call(lua_State* L) = 0;
    virtual bool Match(lua_State* L, int nargs, bool loose) const = 0;
    int minArgs = 0, maxArgs = 0;
};

template <class F>
class OverloadOf final : public Overload {
public:
    explicit OverloadOf(F f) : _f(std::move(f)) {
        minArgs = ParamInfo<typename FnTraits<F>::Params>::kMin;
        maxArgs = ParamInfo<typename FnTraits<F>::Params>::kMax;
    }
    int Call(lua_State* L) override { return InvokeFromStack(L, _f); }
    bool Match(lua_State* L, int nargs, bool loose) const override {
        if (nargs < minArgs || nargs > maxArgs) return false;
        return ParamInfo<typename FnTraits<F>::Params>::Match(L, nargs, loose);
    }

private:
    F _f;
};

// Raw form: the callable reads the Lua stack itself and returns the number of results.
class RawOverload final : public Overload {
public:
    explicit RawOverload(std::function<int(lua_State*)> f) : _f(std::move(f)) { maxArgs = 1 << 20; }
    int Call(lua_State* L) override { return _f(L); }
    bool Match(lua_State*, int, bool) const override { return true; }

private:
    std::function<int(lua_State*)> _f;
};

struct BoundFunction {
    std::string name;      // "AStar.Search", for messages
    bool hasSelf = false;  // instance method: argument 1 is self
    std::vector<std::unique_ptr<Overload>> overloads;

    int Dispatch(lua_State* L);
};

// Pushes a C closure calling bf (takes ownership). The top `extraUpvalues` values on the stack
// become further upvalues of the closure (popped).
void PushBoundFunction(lua_State* L, std::unique_ptr<BoundFunction> bf, int extraUpvalues = 0);
// The BoundFunction behind the value at idx when it is one, else nullptr.
BoundFunction* ToBoundFunction(lua_State* L, int idx);

template <class F>
std::unique_ptr<Overload> MakeOverload(F f) {
    auto c = AsCallable(std::move(f));
    return std::make_unique<OverloadOf<decltype(c)>>(std::move(c));
}

}  // namespace Engine::LuaDetail
