/*
 * Converts engine values to and from the Lua stack, and wraps a Lua function as a C++ callback
 * that takes an array of them. Push picks the Lua form by the alternative the variant holds; Get
 * picks the alternative by the Lua type, then by the class of a boxed userdata. Both recurse
 * through arrays, so nested sequences convert as well. LuaSpreadArgs uses Push for its arguments
 * and puts the stack back to its old height after the call.
 */
#include "engine/lua/LuaValue.h"

#include <cmath>

namespace Engine {

void LuaStack<Value>::Push(lua_State* L, const Value& v) {
    std::visit(
        [L](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            // A LocalRef has no Lua form here and becomes nil, the same as an empty value.
            if constexpr (std::is_same_v<X, std::monostate> || std::is_same_v<X, LocalRef>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<X, std::shared_ptr<Object>>) {
                // Destroyed objects also arrive as nil, so a script can test for them with a plain
                // nil check.
                if (!x || x->IsDestroyed())
                    lua_pushnil(L);
                else
                    LuaDetail::PushObject(L, x.get(), x, false, &LuaClassInfo::Of<Object>());
            } else if constexpr (std::is_same_v<X, Value::Array>) {
                lua_createtable(L, static_cast<int>(x.size()), 0);
                int i = 1;
                for (const Value& e : x) {
                    // The recursive call leaves the element on top with the table just below it,
                    // hence index -2; lua_rawseti then pops the element.
                    Push(L, e);
                    lua_rawseti(L, -2, i++);
                }
            } else {
                LuaStack<X>::Push(L, x);
            }
        },
        v.storage());
}

Value LuaStack<Value>::Get(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return Value(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, idx);
            // The bound lies just under 2^63, about 9.223e18, so the cast cannot overflow. NaN
            // fails the first test and infinity the second, and both stay real. A real 3.0 pushed
            // to Lua therefore comes back as the integer 3, while 3.5 stays real.
            if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return Value(static_cast<int64_t>(d));
            return Value(d);
        }
        case LUA_TSTRING: {
            // The explicit length keeps zero bytes inside the string.
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return Value(std::string(s, n));
        }
        case LUA_TTABLE: {
            // The loop pushes elements, which would shift a relative index, so it is made absolute
            // first: -1 with five entries on the stack becomes 5.
            int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
            Value::Array a;
            // Only slots 1 to n are read; named keys of the table are dropped.
            size_t n = lua_objlen(L, abs);
            a.reserve(n);
            for (size_t i = 1; i <= n; ++i) {
                lua_rawgeti(L, abs, static_cast<int>(i));
                a.push_back(Get(L, -1));
                lua_pop(L, 1);
            }
            return Value(std::move(a));
        }
        default:
            break;
    }
    if (LuaBox* box = LuaDetail::ToBox(L, idx)) {
        if (box->cls->kind == LuaClassInfo::Kind::Object)
            return Value(LuaDetail::ToObject(L, idx, &LuaClassInfo::Of<Object>(), false));
        if (auto* v = LuaDetail::ToValue<Vector2>(L, idx)) return Value(*v);
        if (auto* v = LuaDetail::ToValue<Vector3>(L, idx)) return Value(*v);
        if (auto* v = LuaDetail::ToValue<Vector4>(L, idx)) return Value(*v);
        if (auto* v = LuaDetail::ToValue<Quaternion>(L, idx)) return Value(*v);
        if (auto* v = LuaDetail::ToValue<Color>(L, idx)) return Value(*v);
    }
    LuaDetail::ThrowType(L, idx, "value");
}

std::function<void(const std::vector<Value>&)> LuaSpreadArgs(LuaFunction fn) {
    return [fn](const std::vector<Value>& args) {
        lua_State* L = fn.state();
        if (!L) {
            fn.Call<void>();  // stale: logs and does nothing
            return;
        }
        const int top = lua_gettop(L);
        if (!lua_checkstack(L, static_cast<int>(args.size()) + 3))
            throw LuaError("too many arguments", "");
        // The handler has to sit below the function, because lua_pcall removes the function and
        // its arguments but leaves the handler for lua_settop to clear.
        const int handler = LuaDetail::PushErrorHandler(L);
        fn.Push(L);
        for (const Value& v : args) LuaStack<Value>::Push(L, v);
        int status = lua_pcall(L, static_cast<int>(args.size()), 0, handler);
        if (status != 0) {
            // The error is taken off the stack before lua_settop discards it.
            LuaError err = LuaDetail::PopError(L, status);
            lua_settop(L, top);
            throw err;
        }
        lua_settop(L, top);
    };
}

}  // namespace Engine
