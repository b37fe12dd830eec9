#pragma once
// Any Lua value held from C++, for the boxed-object arrays that delegates pass around
// (std::vector<LuaAny> spreads into separate Lua arguments where an API says so).
// Numbers, booleans and strings are held as C++ values; everything else (tables, functions,
// userdata) as a reference into its state. A C++ value of any convertible type can be boxed.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

class LuaAny {
public:
    LuaAny() = default;
    LuaAny(std::nullptr_t) {}
    LuaAny(bool b) : _v(b) {}
    LuaAny(double d) : _v(d) {}
    LuaAny(int i) : _v(static_cast<double>(i)) {}
    LuaAny(int64_t i) : _v(static_cast<double>(i)) {}
    LuaAny(const char* s) : _v(std::string(s ? s : "")) {}
    LuaAny(std::string s) : _v(std::move(s)) {}
    LuaAny(LuaRef r) : _v(std::move(r)) {}

    // Boxes any value LuaStack can push (objects, vectors, tables of values...).
    template <class T>
    static LuaAny From(T value) {
        LuaAny a;
        a._v = Pusher{
            [v = std::move(value)](lua_State* L) { LuaStack<std::remove_cvref_t<T>>::Push(L, v); }};
        return a;
    }
    static LuaAny FromStack(lua_State* L, int idx);
    // A value that pushes itself (for types only a module's own code knows how to push).
    static LuaAny FromPusher(std::function<void(lua_State*)> push) {
        LuaAny a;
        a._v = Pusher{std::move(push)};
        return a;
    }

    bool IsNil() const { return std::holds_alternative<std::monostate>(_v); }
    bool IsNumber() const { return std::holds_alternative<double>(_v); }
    bool IsString() const { return std::holds_alternative<std::string>(_v); }
    bool IsBool() const { return std::holds_alternative<bool>(_v); }
    double AsNumber() const { return IsNumber() ? std::get<double>(_v) : 0.0; }
    bool AsBool() const { return IsBool() && std::get<bool>(_v); }
    std::string AsString() const { return IsString() ? std::get<std::string>(_v) : std::string(); }

    void Push(lua_State* L) const;

private:
    struct Pusher {
        std::function<void(lua_State*)> push;
    };
    std::variant<std::monostate, bool, double, std::string, LuaRef, Pusher> _v;
};

template <>
struct LuaStack<LuaAny> {
    static void Push(lua_State* L, const LuaAny& a) { a.Push(L); }
    static LuaAny Get(lua_State* L, int idx) { return LuaAny::FromStack(L, idx); }
    static bool Is(lua_State*, int, bool = false) { return true; }
};

}  // namespace Engine
