#pragma once
// What the binding knows of each bound C++ type, and the userdata that carries a value of it.
// Engine objects travel as handles (LuaObjectBox: a weak reference, plus a strong one when Lua
// made or was handed the only owner); value types (vectors, colours, records) are copied into
// the userdata (LuaValueBox).
#include <lua.hpp>

#include <cstdint>
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class LuaClassInfo {
public:
    enum class Kind { Object, Value };

    explicit LuaClassInfo(std::type_index type) : type(type) {}
    LuaClassInfo(const LuaClassInfo&) = delete;
    LuaClassInfo& operator=(const LuaClassInfo&) = delete;

    std::type_index type;
    Kind kind = Kind::Value;
    std::string fullName;   // "Kiv.B3.Base.AStar" as registered ("" until registered)
    std::string shortName;  // "AStar"
    std::vector<const LuaClassInfo*> bases;
    void (*destroyBox)(void* box) = nullptr;  // runs the userdata's C++ destructor (__gc)
    bool (*isInstance)(Object* o) = nullptr;  // objects: is o of this C++ type (dynamic test)
    bool (*equals)(const void* boxA, const void* boxB) = nullptr;  // values: operator==, if any

    bool IsA(const LuaClassInfo* other) const {
        if (other == this) return true;
        for (const LuaClassInfo* b : bases)
            if (b->IsA(other)) return true;
        return false;
    }
    const std::string& DisplayName() const { return fullName.empty() ? _typeName() : fullName; }

    template <class T>
    static LuaClassInfo& Of();
    // The registered class of an object's dynamic type, or nullptr.
    static const LuaClassInfo* FindByType(std::type_index type);

private:
    static LuaClassInfo& Register(std::type_index type);
    const std::string& _typeName() const;
    mutable std::string _demangled;
};

// Every userdata the binding makes starts with this header; the magic word tells ours apart from
// other libraries' userdata without touching their metatables.
struct LuaBox {
    static constexpr uint64_t kMagic = 0x6b69764c75614278ull;
    uint64_t magic = kMagic;
    const LuaClassInfo* cls = nullptr;
};

struct LuaObjectBox : LuaBox {
    std::weak_ptr<Object> weak;
    std::shared_ptr<Object> strong;  // set when Lua holds ownership
    Object* raw = nullptr;
};

template <class T>
struct LuaValueBox : LuaBox {
    template <class... A>
    explicit LuaValueBox(const LuaClassInfo* c, A&&... args) : value(std::forward<A>(args)...) {
        cls = c;
    }
    T value;
};

template <class T>
LuaClassInfo& LuaClassInfo::Of() {
    static LuaClassInfo& info = []() -> LuaClassInfo& {
        LuaClassInfo& i = Register(typeid(T));
        if constexpr (std::is_base_of_v<Object, T>) {
            i.kind = Kind::Object;
            i.destroyBox = [](void* b) { static_cast<LuaObjectBox*>(b)->~LuaObjectBox(); };
            i.isInstance = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        } else {
            i.kind = Kind::Value;
            i.destroyBox = [](void* b) { static_cast<LuaValueBox<T>*>(b)->~LuaValueBox<T>(); };
            if constexpr (std::equality_comparable<T>)
                i.equals = [](const void* a, const void* b) {
                    return static_cast<const LuaValueBox<T>*>(a)->value ==
                           static_cast<const LuaValueBox<T>*>(b)->value;
                };
        }
        return i;
    }();
    return info;
}

namespace LuaDetail {

// Pushes the object's userdata (one per object and state, so handles compare and index equal);
// nil for null or destroyed objects. staticCls is used when the dynamic type is not bound.
void PushObject(lua_State* L, Object* raw, std::weak_ptr<Object> weak, bool own,
                const LuaClassInfo* staticCls);

// The box at idx when it is one of ours, else nullptr.
LuaBox* ToBox(lua_State* L, int idx);

// The live object at idx if it is of class cls (or derived); nullptr for nil, a destroyed object,
// or (when strict) throws LuaTypeError naming cls for anything else.
std::shared_ptr<Object> ToObject(lua_State* L, int idx, const LuaClassInfo* cls, bool strict);

// Same test without converting (for overload choice): nil, destroyed or a matching object.
bool IsObject(lua_State* L, int idx, const LuaClassInfo* cls, bool allowNil);

// Pushes the instance metatable of cls in this state; false (nothing pushed) when not bound.
bool PushMetatable(lua_State* L, const LuaClassInfo* cls);

// The type name used in error messages for the value at idx ("number", "AStar", "nil").
std::string TypeNameAt(lua_State* L, int idx);

[[noreturn]] void ThrowType(lua_State* L, int idx, const std::string& expected);

// Makes sure an internal value type (delegates, bound functions) has a metatable with __gc.
void EnsureInternalMetatable(lua_State* L, const LuaClassInfo* cls);

template <class T, class... A>
T* EmplaceValueBox(lua_State* L, A&&... args) {
    const LuaClassInfo* cls = &LuaClassInfo::Of<T>();
    static_assert(alignof(T) <= 8, "value types in userdata must be at most 8-byte aligned");
    void* mem = lua_newuserdata(L, sizeof(LuaValueBox<T>));
    auto* box = new (mem) LuaValueBox<T>(cls, std::forward<A>(args)...);
    if (!PushMetatable(L, cls)) {
        box->~LuaValueBox<T>();
        lua_pop(L, 1);
        throw std::runtime_error("value type " + cls->DisplayName() + " is not bound to Lua");
    }
    lua_setmetatable(L, -2);
    return &box->value;
}

template <class T>
T* NewValueBox(lua_State* L, const T& value) {
    return EmplaceValueBox<T>(L, value);
}

template <class T>
T* ToValue(lua_State* L, int idx) {
    LuaBox* box = ToBox(L, idx);
    if (!box || box->cls != &LuaClassInfo::Of<T>()) return nullptr;
    return &static_cast<LuaValueBox<T>*>(box)->value;
}

}  // namespace LuaDetail
}  // namespace Engine
