#pragma once
// Registering C++ classes for Lua. Each folder's LuaBindings.cpp does it like this:
//
//   #include "engine/lua/LuaClass.h"
//
//   KIV_LUA_BINDINGS(world) {   // defines KivLuaBindings_world(Engine::LuaState& lua)
//       using Engine::LuaClass;
//       LuaClass<Kiv::B3::Base::AStar>(lua, "Kiv.B3.Base.AStar")  // global AStar, also
//       Kiv.B3.Base.AStar
//           .Base<Kiv::B3::Base::PathBase>()      // answers PathBase's members (Engine.Object by
//           default) .Constructor<int, int>()              // AStar.New(w, h) and AStar(w, h); Lua
//           owns the result .Method("Search", &AStar::Search)     // a:Search(...); results: void,
//           one value, std::tuple .Method("Get", &AStar::GetByIndex)    // same name again =
//           another overload, chosen by .Method("Get", [](AStar& a, const std::string& key) {
//           return a.Find(key); })  // count/types .StaticMethod("Default", &AStar::Default) //
//           AStar.Default() .Property("width", &AStar::width)                 // data member: read
//           and write .Property("count", &AStar::Count)                 // getter only: read-only
//           .Property("speed", &AStar::GetSpeed, &AStar::SetSpeed)
//           .StaticProperty("Instance", [] { return AStar::Instance(); })  // AStar.Instance
//           .Enum<AStar::Mode>("Mode", {{"Fast", AStar::Mode::Fast}, {"Exact",
//           AStar::Mode::Exact}}) .Alias("instance", "Instance");       // a second spelling of a
//           member
//       Engine::LuaEnum<Kiv::AnimationID>(lua, "AnimationID", {{"Idle", Kiv::AnimationID::Idle}});
//   }
//
// Lambdas bound with Method take self first (T& or const T&). Parameters and results convert as
// LuaStack.h says: numbers, strings, bool, enums, objects (T*, T&, shared_ptr<T>, WeakRef<T>),
// bound value types, vectors and maps, std::optional (trailing optionals may be left out),
// std::function (Lua functions as callbacks), LuaFunction, LuaTable, LuaAny.
// Overloads: the first whose argument count and types fit wins (integers only match integral
// numbers in the first pass; a second, looser pass accepts any number for them).
// A C++ exception thrown inside a bound call becomes a Lua error with its message.
// Engine objects (derived from Engine::Object) reach Lua as handles: one userdata per object,
// destroyed objects push as nil and calling through an old handle raises a Lua error.
// Other classes are value types, copied into the userdata (vectors, colours, records).
#include <lua.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaInvoke.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"

// One registration function per source folder; the program and kivlua call every one of them.
#define KIV_LUA_BINDINGS(folder) \
    void KivLuaBindings_##folder([[maybe_unused]] ::Engine::LuaState& lua)

namespace Engine {

namespace LuaDetail {

// The untyped half of LuaClass: tables in the state's registry.
class ClassBuilder {
public:
    ClassBuilder(LuaState& state, LuaClassInfo& cls, const std::string& fullName);

    void AddMethod(const std::string& name, std::unique_ptr<Overload> o, bool hasSelf);
    void AddGetter(const std::string& name, std::unique_ptr<Overload> o, bool isStatic);
    void AddSetter(const std::string& name, std::unique_ptr<Overload> o, bool isStatic);
    void AddMeta(const std::string& name, std::unique_ptr<Overload> o);
    void AddEnum(const std::string& name,
                 const std::vector<std::pair<std::string, double>>& values);
    void AddBase(const LuaClassInfo* base);
    void AddField(const FieldInfo& field);
    void Alias(const std::string& alias, const std::string& existing);

    LuaState& state;
    LuaClassInfo& cls;
};

// Creates (or finds) the table at a dotted path and sets the short global name too.
void PushEnumTable(LuaState& state, const std::string& fullName,
                   const std::vector<std::pair<std::string, double>>& values);

template <class T>
struct SelfOf;
template <class R, class C, class... P>
struct SelfOf<R (C::*)(P...)> {
    using Type = C;
};
template <class R, class C, class... P>
struct SelfOf<R (C::*)(P...) const> {
    using Type = C;
};

}  // namespace LuaDetail

template <class T>
class LuaClass {
public:
    LuaClass(LuaState& state, const std::string& fullName)
        : _b(state, LuaClassInfo::Of<T>(), fullName) {
        if constexpr (std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>)
            _b.AddBase(&LuaClassInfo::Of<Object>());
    }

    // A base class whose members instances also answer (and which Lua may pass them as).
    template <class B>
    LuaClass& Base() {
        static_assert(std::is_base_of_v<B, T>, "not a base class");
        _b.AddBase(&LuaClassInfo::Of<B>());
        return *this;
    }

    // T.New(args...) / T(args...): objects are made with std::make_shared and owned by Lua
    // (and anyone else who takes a reference); value types are constructed in the userdata.
    template <class... A>
    LuaClass& Constructor() {
        if constexpr (std::is_base_of_v<Object, T>)
            return StaticMethod("New",
                                [](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
        else
            return StaticMethod("New", [](A... a) { return T(std::forward<A>(a)...); });
    }
    // A factory as constructor (returns std::shared_ptr<T> or T).
    template <class F>
    LuaClass& Constructor(F f) {
        return StaticMethod("New", std::move(f));
    }

    template <class F>
    LuaClass& Method(const std::string& name, F f) {
        _b.AddMethod(name, LuaDetail::MakeOverload(std::move(f)), true);
        return *this;
    }
    // Reads its arguments from the stack itself (self at 1); returns the number of results.
    LuaClass& RawMethod(const std::string& name, std::function<int(lua_State*)> f) {
        _b.AddMethod(name, std::make_unique<LuaDetail::RawOverload>(std::move(f)), true);
        return *this;
    }
    template <class F>
    LuaClass& StaticMethod(const std::string& name, F f) {
        _b.AddMethod(name, LuaDetail::MakeOverload(std::move(f)), false);
        return *this;
    }
    LuaClass& StaticRawMethod(const std::string& name, std::function<int(lua_State*)> f) {
        _b.AddMethod(name, std::make_unique<LuaDetail::RawOverload>(std::move(f)), false);
        return *this;
    }

    // Data member (read/write), or a getter (read-only), or a getter and a setter.
    template <class V, class C>
    requires std::is_base_of_v<C, T> LuaClass& Property(const std::string& name, V C::*member) {
        if constexpr (std::is_member_function_pointer_v<V C::*>) {
            _b.AddGetter(name, LuaDetail::MakeOverload(member), false);
        } else {
            _b.AddGetter(name, LuaDetail::MakeOverload([member](const T& self) -> const V& {
                             return self.*member;
                         }),
                         false);
            if constexpr (std::is_copy_assignable_v<V>)
                _b.AddSetter(name, LuaDetail::MakeOverload([member](T& self, const V& v) {
                                 self.*member = v;
                             }),
                             false);
        }
        return *this;
    }
    template <class G>
    requires(!std::is_member_object_pointer_v<G>) LuaClass& Property(const std::string& name,
                                                                     G getter) {
        _b.AddGetter(name, LuaDetail::MakeOverload(std::move(getter)), false);
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(const std::string& name, G getter, S setter) {
        _b.AddGetter(name, LuaDetail::MakeOverload(std::move(getter)), false);
        _b.AddSetter(name, LuaDetail::MakeOverload(std::move(setter)), false);
        return *this;
    }
    template <class G>
    LuaClass& StaticProperty(const std::string& name, G getter) {
        _b.AddGetter(name, LuaDetail::MakeOverload(std::move(getter)), true);
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(const std::string& name, G getter, S setter) {
        _b.AddGetter(name, LuaDetail::MakeOverload(std::move(getter)), true);
        _b.AddSetter(name, LuaDetail::MakeOverload(std::move(setter)), true);
        return *this;
    }
    // A static variable, read and write.
    template <class V>
    LuaClass& StaticField(const std::string& name, V* variable) {
        _b.AddGetter(name, LuaDetail::MakeOverload([variable]() -> const V& { return *variable; }),
                     true);
        _b.AddSetter(name, LuaDetail::MakeOverload([variable](const V& v) { *variable = v; }),
                     true);
        return *this;
    }
    // A constant value under the class table.
    template <class V>
    LuaClass& Constant(const std::string& name, V value) {
        return StaticProperty(name, [value]() { return value; });
    }

    // A metamethod ("__add", "__tostring", "__lt", ...); arguments as Lua passes them.
    template <class F>
    LuaClass& Meta(const std::string& name, F f) {
        _b.AddMeta(name, LuaDetail::MakeOverload(std::move(f)));
        return *this;
    }

    // An enum as a table of numbers under the class table (T.Mode.Fast).
    template <class E>
    LuaClass& Enum(const std::string& name,
                   std::initializer_list<std::pair<const char*, E>> values) {
        std::vector<std::pair<std::string, double>> v;
        for (const auto& [k, e] : values)
            v.emplace_back(k, static_cast<double>(static_cast<std::underlying_type_t<E>>(e)));
        _b.AddEnum(name, v);
        return *this;
    }

    // The fields registered for T in the TypeRegistry (templates set the same ones), as
    // read/write properties.
    LuaClass& Fields() {
        for (const FieldInfo& f : TypeRegistry::Get().InfoOf<T>().fields) _b.AddField(f);
        return *this;
    }

    // A second name for an existing member, property or static.
    LuaClass& Alias(const std::string& alias, const std::string& existing) {
        _b.Alias(alias, existing);
        return *this;
    }

private:
    LuaDetail::ClassBuilder _b;
};

// An enum as a global table of numbers (and under its namespace path when dotted).
template <class E>
class LuaEnum {
public:
    LuaEnum(LuaState& state, const std::string& fullName,
            std::initializer_list<std::pair<const char*, E>> values) {
        std::vector<std::pair<std::string, double>> v;
        for (const auto& [k, e] : values)
            v.emplace_back(k, static_cast<double>(static_cast<std::underlying_type_t<E>>(e)));
        LuaDetail::PushEnumTable(state, fullName, v);
    }
};

namespace LuaDetail {
void SetPathFunction(LuaState& state, const std::string& path, std::unique_ptr<Overload> o);
}

// A global function (or a function under a dotted path of tables, "Util.JsonDecode").
template <class F>
void LuaGlobalFunction(LuaState& state, const std::string& path, F f) {
    LuaDetail::SetPathFunction(state, path, LuaDetail::MakeOverload(std::move(f)));
}

}  // namespace Engine
