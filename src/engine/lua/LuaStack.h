/*
 * Selects at compile time how a C++ type crosses the Lua stack. A bound call first asks Is about
 * each argument when it has overloads to choose from, strictly and then loosely, next calls Get
 * for each parameter, and finally calls Push for the result, with kLuaResultCount telling Lua how
 * many values were left. Containers and optionals delegate to the conversion of their element
 * type, so supporting a new element type makes it usable inside them too.
 */
#pragma once
// Conversions between C++ values and the Lua stack: LuaStack<T>::Push, Get and Is.
//   nil: std::nullptr_t, empty std::optional, null or destroyed objects.
//   booleans; numbers (every C++ arithmetic type; integers are exact up to 2^53, a non-integral
//   number given for an integer is truncated toward zero, out of range is an error); enums as
//   numbers; strings as bytes (UTF-8 untouched; a number given for a string is its text, nil "").
//   Engine objects (T derived from Engine::Object) as userdata handles: T*, T&, std::shared_ptr<T>
//   (Lua then also owns it), WeakRef<T>. Bound value types (any other class bound with
//   LuaClass<T>::Value) copied into userdata. std::vector as a sequence from 1, std::map and
//   std::unordered_map as tables (all copied), std::tuple as several results, std::function from
//   and to Lua functions (LuaFunction.h), LuaRef/LuaFunction/LuaTable/LuaAny as any value.
// Get throws LuaTypeError naming the expected type; a bound call turns it into a Lua error.
#include <lua.hpp>

#include <cmath>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaRef.h"

namespace Engine {

// Primary template: a bound value type, copied into a userdata.
template <class T, class Enable = void>
struct LuaStack {
    // Scalars and pointers without a specialization of their own end up here and stop with this
    // message.
    static_assert(std::is_class_v<T>, "no Lua conversion for this type");
    // Lua gets its own copy; later changes to v do not show in the script.
    static void Push(lua_State* L, const T& v) { LuaDetail::NewValueBox<T>(L, v); }
    // Returns a reference into the userdata, so a bound function taking T& changes the script's
    // value directly.
    static T& Get(lua_State* L, int idx);
    // Looseness makes no difference to a value type: the userdata must hold a T.
    static bool Is(lua_State* L, int idx, bool /*loose*/ = false) {
        return LuaDetail::ToValue<T>(L, idx) != nullptr;
    }
};

namespace LuaDetail {

template <class T>
inline constexpr bool kIsObject = std::is_base_of_v<Object, T>;

// Truncates toward zero and checks the range of T (no undefined behaviour on odd numbers).
template <class T>
T NumberToInteger(lua_State* L, int idx, double d) {
    // Truncating before the range test lets -0.5 pass for an unsigned type as 0, and 255.9 pass
    // for uint8_t as 255.
    double t = std::trunc(d);
    constexpr int bits = std::numeric_limits<T>::digits;  // without the sign bit
    // The upper bound is exclusive and a power of two, so a double holds it exactly even for 64
    // bits: uint8_t gives 256, int8_t gives 128 with a lower bound of -128.
    const double hi = std::ldexp(1.0, bits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    // Written as a negated "in range" so that NaN, which fails every comparison, is rejected as
    // well.
    if (!(t >= lo && t < hi)) ThrowType(L, idx, "integer in range");
    return static_cast<T>(t);
}

// The non-throwing counterpart used for overload choice. Unlike NumberToInteger it refuses
// fractions: 2.0 fits an int, 2.5 does not. NaN fails the first comparison and infinity fails the
// bounds.
template <class T>
bool IsIntegerInRange(double d) {
    constexpr int bits = std::numeric_limits<T>::digits;
    const double hi = std::ldexp(1.0, bits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    return d == std::trunc(d) && d >= lo && d < hi;
}

// A live object argument; holds the object for the duration of the call it is passed to.
template <class T>
struct ObjectArg {
    // Owning the object here keeps it alive even if the called function drops the last other
    // reference to it.
    std::shared_ptr<Object> hold;
    T* ptr = nullptr;
    operator T*() const { return ptr; }
    // Needs a non-null ptr, which GetObjectArg ensures when it is called with required set.
    operator T&() const { return *ptr; }
    // Shares ownership with hold but points at the derived object, so a parameter may also be a
    // shared_ptr to a base of T.
    template <class U>
    requires std::is_base_of_v<U, T>
    operator std::shared_ptr<U>() const { return std::shared_ptr<U>(hold, ptr); }
    // The temporary shared_ptr only carries the count over; the WeakRef itself does not keep the
    // object alive.
    operator WeakRef<T>() const { return WeakRef<T>(std::shared_ptr<T>(hold, ptr)); }
};

// Without an object, required decides the outcome: true throws with the class name, false returns
// an ObjectArg whose ptr is null.
template <class T>
ObjectArg<T> GetObjectArg(lua_State* L, int idx, bool required) {
    auto s = ToObject(L, idx, &LuaClassInfo::Of<T>(), true);
    if (!s && required) ThrowType(L, idx, LuaClassInfo::Of<T>().DisplayName());
    // Taken before s is moved into the result; afterwards s would be empty.
    T* p = static_cast<T*>(s.get());
    return ObjectArg<T>{std::move(s), p};
}

}  // namespace LuaDetail

// No conversion is attempted: a value that does not hold a T throws, naming the class.
template <class T, class Enable>
T& LuaStack<T, Enable>::Get(lua_State* L, int idx) {
    T* p = LuaDetail::ToValue<T>(L, idx);
    if (!p) LuaDetail::ThrowType(L, idx, LuaClassInfo::Of<T>().DisplayName());
    return *p;
}

// Get reads nil or a missing argument as false but does not apply Lua's truthiness: 0 or a string
// is an error.
template <>
struct LuaStack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, idx) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE) return false;
        LuaDetail::ThrowType(L, idx, "boolean");
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        int t = lua_type(L, idx);
        // nil counts as a boolean only in the loose pass, so an overload that matches nil strictly
        // is preferred.
        return t == LUA_TBOOLEAN || (loose && (t == LUA_TNIL || t == LUA_TNONE));
    }
};

// Covers char types too, which therefore travel as numbers and not as one-character strings.
template <class T>
struct LuaStack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int idx) {
        // Tests the actual type, because lua_tonumber alone would also accept a numeric string
        // such as "12".
        if (lua_type(L, idx) != LUA_TNUMBER) LuaDetail::ThrowType(L, idx, "number");
        return LuaDetail::NumberToInteger<T>(L, idx, lua_tonumber(L, idx));
    }
    // Strictly, only integral numbers match an integer parameter; loosely, any number does.
    static bool Is(lua_State* L, int idx, bool loose = false) {
        // The loose pass ignores the range: 1e10 matches a 32-bit int here, and Get then throws
        // the range error.
        if (lua_type(L, idx) != LUA_TNUMBER) return false;
        return loose || LuaDetail::IsIntegerInRange<T>(lua_tonumber(L, idx));
    }
};

// Strict and loose matching are the same here. An integral number also matches, so for the
// argument 3 a float and an int overload both fit and the one registered first is called.
template <class T>
struct LuaStack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) LuaDetail::ThrowType(L, idx, "number");
        double d = lua_tonumber(L, idx);
        if constexpr (std::is_same_v<T, float>) {
            // Casting a double outside float's range is undefined, so 1e39 is turned into infinity
            // by hand. NaN fails both tests and goes through the cast.
            if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
            if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
        }
        return static_cast<T>(d);
    }
    static bool Is(lua_State* L, int idx, bool = false) { return lua_type(L, idx) == LUA_TNUMBER; }
};

// Works through the underlying type, whose range is checked: 300 for an enum over uint8_t throws.
// Whether the number is one of the named enumerators is not checked.
template <class T>
struct LuaStack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v)));
    }
    static T Get(lua_State* L, int idx) { return static_cast<T>(LuaStack<U>::Get(L, idx)); }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        return LuaStack<U>::Is(L, idx, loose);
    }
};

template <>
struct LuaStack<std::string> {
    // The length is passed explicitly, so embedded zero bytes survive.
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TSTRING && t != LUA_TNUMBER) LuaDetail::ThrowType(L, idx, "string");
        size_t n = 0;
        // For a number, lua_tolstring replaces the value in its stack slot with the string. That
        // would upset lua_next if done to a key, which is why MapStack converts a copy.
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        int t = lua_type(L, idx);
        // A number matches a string parameter only loosely, so an overload taking a number wins
        // over one taking a string for f(5).
        return t == LUA_TSTRING || (loose && (t == LUA_TNUMBER || t == LUA_TNIL));
    }
};

template <>
struct LuaStack<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    // Valid while the value stays on the stack (the duration of a bound call).
    static std::string_view Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        // nil yields an empty view, which cannot be told from an empty string; std::optional keeps
        // the two apart.
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TSTRING && t != LUA_TNUMBER) LuaDetail::ThrowType(L, idx, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string_view(s, n);
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        return LuaStack<std::string>::Is(L, idx, loose);
    }
};

// Unlike std::string, nil survives the round trip as a null pointer. Text ends at its first zero
// byte, and the pointer belongs to Lua, so the value must stay reachable while it is used.
template <>
struct LuaStack<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static const char* Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return nullptr;
        if (t != LUA_TSTRING && t != LUA_TNUMBER) LuaDetail::ThrowType(L, idx, "string");
        return lua_tostring(L, idx);
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        return LuaStack<std::string>::Is(L, idx, loose);
    }
};
// Get still returns const char*, so this serves for pushing, not for binding a function that takes
// char*.
template <>
struct LuaStack<char*> : LuaStack<const char*> {};
// Lets string literals be pushed. There is no Get or Is, so an array cannot be a parameter.
template <size_t N>
struct LuaStack<char[N]> {
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct LuaStack<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static std::nullptr_t Get(lua_State*, int) { return nullptr; }
    static bool Is(lua_State* L, int idx, bool = false) { return lua_isnoneornil(L, idx); }
};

// An absent argument and an explicit nil both become nullopt. As nil matches even strictly,
// optional parameters at the end of a signature can be left out without needing the loose pass.
template <class T>
struct LuaStack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            LuaStack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return std::optional<T>(LuaStack<T>::Get(L, idx));
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        return lua_isnoneornil(L, idx) || LuaStack<T>::Is(L, idx, loose);
    }
};

// Engine objects.
template <class T>
struct LuaStack<T*, std::enable_if_t<LuaDetail::kIsObject<T>>> {
    // The object is passed with a weak reference and false where the shared_ptr form passes true,
    // so a plain pointer gives Lua a handle without ownership. The const_cast is needed because
    // handles are made from non-const objects.
    static void Push(lua_State* L, const T* p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        auto* o = const_cast<Object*>(static_cast<const Object*>(p));
        LuaDetail::PushObject(L, o, o->weak_from_this(), false, &LuaClassInfo::Of<T>());
    }
    // The object is not required, so the function may receive null and has to handle it.
    static LuaDetail::ObjectArg<T> Get(lua_State* L, int idx) {
        return LuaDetail::GetObjectArg<T>(L, idx, false);
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        return LuaDetail::IsObject(L, idx, &LuaClassInfo::Of<T>(), true);
    }
};

template <class T>
struct LuaStack<T, std::enable_if_t<LuaDetail::kIsObject<T>>> {
    // Goes through the pointer form: objects are never copied, and the script gets a handle to
    // this very one.
    static void Push(lua_State* L, const T& v) { LuaStack<T*>::Push(L, &v); }
    // A reference cannot be null, so the object is required and its absence is an error. Is passes
    // false where the pointer form passes true for the same reason.
    static LuaDetail::ObjectArg<T> Get(lua_State* L, int idx) {
        return LuaDetail::GetObjectArg<T>(L, idx, true);
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        return LuaDetail::IsObject(L, idx, &LuaClassInfo::Of<T>(), false);
    }
};

template <class T>
struct LuaStack<std::shared_ptr<T>, std::enable_if_t<LuaDetail::kIsObject<T>>> {
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        auto* o = const_cast<Object*>(static_cast<const Object*>(p.get()));
        // The true here is the difference from the raw pointer form: Lua shares ownership of the
        // object.
        LuaDetail::PushObject(L, o, o->weak_from_this(), true, &LuaClassInfo::Of<T>());
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        auto a = LuaDetail::GetObjectArg<T>(L, idx, false);
        // Combines the count in hold with the typed pointer, so no second control block is
        // created.
        return a.ptr ? std::shared_ptr<T>(a.hold, a.ptr) : nullptr;
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        return LuaDetail::IsObject(L, idx, &LuaClassInfo::Of<T>(), true);
    }
};

template <class T>
struct LuaStack<WeakRef<T>, std::enable_if_t<LuaDetail::kIsObject<T>>> {
    // An expired reference has a null get() and reaches Lua as nil.
    static void Push(lua_State* L, const WeakRef<T>& r) { LuaStack<T*>::Push(L, r.get()); }
    static WeakRef<T> Get(lua_State* L, int idx) {
        return WeakRef<T>(LuaStack<std::shared_ptr<T>>::Get(L, idx));
    }
    static bool Is(lua_State* L, int idx, bool = false) {
        return LuaDetail::IsObject(L, idx, &LuaClassInfo::Of<T>(), true);
    }
};

// Containers (copied, DECISIONS: sequences from 1).
template <class T, class A>
struct LuaStack<std::vector<T, A>> {
    // Elements go to keys 1, 2, 3 and so on. Each Push must leave exactly one value, since
    // lua_rawseti looks for the table just below it.
    static void Push(lua_State* L, const std::vector<T, A>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int i = 1;
        for (const auto& e : v) {
            LuaStack<T>::Push(L, e);
            lua_rawseti(L, -2, i++);
        }
    }
    static std::vector<T, A> Get(lua_State* L, int idx) {
        std::vector<T, A> out;
        GetInto(L, idx, out);
        return out;
    }
    // Get into a vector that keeps its capacity: a caller converting a table on every call
    // allocates nothing once the vector is large enough.
    static void GetInto(lua_State* L, int idx, std::vector<T, A>& out) {
        // Clears the elements but not the capacity. nil then leaves the vector empty, and if a
        // later element throws, those converted before it remain in out.
        out.clear();
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return;
        if (t != LUA_TTABLE) LuaDetail::ThrowType(L, idx, "table");
        // A negative index would shift once elements are pushed, so it is made absolute: -1 with
        // five values on the stack becomes 5.
        int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        // Raw length, without metamethods. In a table with holes Lua may report any border, so
        // sequences should have none.
        size_t n = lua_objlen(L, abs);
        out.reserve(n);
        for (size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, static_cast<int>(i));
            try {
                if constexpr (std::is_same_v<T, bool>)
                    out.push_back(LuaStack<bool>::Get(L, -1));
                else
                    out.push_back(static_cast<T>(LuaStack<T>::Get(L, -1)));
            } catch (const LuaTypeError& e) {
                // Removes the element so the stack is balanced before the error goes on. Its text
                // is wrapped with the position: "number" becomes "sequence of number", with "at
                // [3]" for the third element.
                lua_pop(L, 1);
                throw LuaTypeError(abs, "sequence of " + e.expected(),
                                   "table with " + e.actual() + " at [" + std::to_string(i) + "]");
            }
            lua_pop(L, 1);
        }
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        // Looks at the table only, not its elements, so vector and map overloads match the same
        // tables and the first registered is chosen. Wrong elements surface in Get.
        return lua_type(L, idx) == LUA_TTABLE || (loose && lua_isnoneornil(L, idx));
    }
};

namespace LuaDetail {
template <class M>
struct MapStack {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static void Push(lua_State* L, const M& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            LuaStack<K>::Push(L, k);
            // Key and value now lie above the table, which is where lua_rawset expects it at -3;
            // it pops both.
            LuaStack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static M Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TTABLE) ThrowType(L, idx, "table");
        int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        M out;
        // lua_next starts from a nil key and replaces it with the next key and its value on each
        // step.
        lua_pushnil(L);
        while (lua_next(L, abs) != 0) {
            lua_pushvalue(L, -2);  // convert a copy of the key, so lua_next sees the original
            try {
                K k = static_cast<K>(LuaStack<K>::Get(L, -1));
                // The key copy is on top at -1, so the value is at -2 and the original key at -3.
                V v = static_cast<V>(LuaStack<V>::Get(L, -2));
                // emplace keeps the first entry when two Lua keys convert to the same C++ key,
                // such as 1 and "1" for strings, and the traversal order is unspecified.
                out.emplace(std::move(k), std::move(v));
            } catch (const LuaTypeError& e) {
                // Three values to drop on failure: the key copy, the value and the original key.
                // The normal path drops two, leaving the original key for lua_next.
                lua_pop(L, 3);
                throw LuaTypeError(abs, "table of " + e.expected(), "an entry with " + e.actual());
            }
            lua_pop(L, 2);
        }
        return out;
    }
    static bool Is(lua_State* L, int idx, bool loose = false) {
        return lua_type(L, idx) == LUA_TTABLE || (loose && lua_isnoneornil(L, idx));
    }
};
}  // namespace LuaDetail

template <class K, class V, class C, class A>
struct LuaStack<std::map<K, V, C, A>> : LuaDetail::MapStack<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct LuaStack<std::unordered_map<K, V, H, E, A>>
    : LuaDetail::MapStack<std::unordered_map<K, V, H, E, A>> {};

// Several results.
template <class... T>
struct LuaStack<std::tuple<T...>> {
    static constexpr int kCount = sizeof...(T);
    // Pushes in declaration order, so the first element is the script's first result.
    static void Push(lua_State* L, const std::tuple<T...>& v) {
        std::apply(
            [L](const auto&... e) {
                (LuaStack<std::remove_cvref_t<decltype(e)>>::Push(L, e), ...);
            },
            v);
    }
    static std::tuple<T...> Get(lua_State* L, int idx) {
        // Made absolute so the elements can be read upwards from it: -2 with five values gives 4,
        // and a pair is read from 4 and 5.
        int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        return GetAt(L, abs, std::index_sequence_for<T...>{});
    }
    template <size_t... I>
    static std::tuple<T...> GetAt(lua_State* L, int abs, std::index_sequence<I...>) {
        return std::tuple<T...>(static_cast<T>(LuaStack<T>::Get(L, abs + static_cast<int>(I)))...);
    }
};

template <>
struct LuaStack<LuaRef> {
    // The returned bool can be ignored, because a stale or empty reference still pushes nil and
    // the result count holds.
    static void Push(lua_State* L, const LuaRef& r) { r.Push(L); }
    static LuaRef Get(lua_State* L, int idx) { return LuaRef::FromStack(L, idx); }
    // Matches anything, nil included, even strictly, so such an overload hides those registered
    // after it wherever the argument count fits.
    static bool Is(lua_State*, int, bool = false) { return true; }
};

// Number of Lua values a C++ result occupies.
template <class R>
inline constexpr int kLuaResultCount = std::is_void_v<R> ? 0 : 1;
// Must agree with the number of values Push leaves: a pair counts 2, and an empty tuple counts 0
// like void.
template <class... T>
inline constexpr int kLuaResultCount<std::tuple<T...>> = sizeof...(T);

}  // namespace Engine
