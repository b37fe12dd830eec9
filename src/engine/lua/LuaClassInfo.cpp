/*
 * Keeps one process-wide record per C++ type and carries engine objects in and out of Lua as
 * userdata boxes. PushObject looks in the state's cache by instance ID and builds a box only on a
 * miss, giving it the metatable stored in the registry under its class's address. Coming back,
 * ToBox recognises a box, Matches tests its class and ToObject locks the weak reference. The
 * address of a LuaClassInfo thus serves both as type identity and as registry key.
 */
#include "engine/lua/LuaClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaInternal.h"

namespace Engine {

namespace {
std::unordered_map<std::type_index, std::unique_ptr<LuaClassInfo>>& Classes() {
    static std::unordered_map<std::type_index, std::unique_ptr<LuaClassInfo>> classes;
    return classes;
}
}  // namespace

LuaClassInfo& LuaClassInfo::Register(std::type_index type) {
    auto& slot = Classes()[type];
    // Made once and never replaced, because boxes, base lists and metatable keys hold the address
    // of the info.
    if (!slot) slot = std::make_unique<LuaClassInfo>(type);
    return *slot;
}

const LuaClassInfo* LuaClassInfo::FindByType(std::type_index type) {
    auto it = Classes().find(type);
    // A type that was only looked up has an entry with an empty fullName. It counts as unbound
    // here, so PushObject moves on to its fallback classes.
    if (it == Classes().end() || it->second->fullName.empty()) return nullptr;
    return it->second.get();
}

const std::string& LuaClassInfo::_typeName() const {
    if (_demangled.empty()) {
        int status = 0;
        // The demangler returns a malloc'd buffer or null, hence std::free, which accepts both. On
        // failure the mangled name is kept.
        char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        _demangled = (status == 0 && d) ? d : type.name();
        std::free(d);
    }
    return _demangled;
}

namespace LuaDetail {

char kObjectCacheKey;
char kHelpersKey;
char kTracebackKey;

LuaBox* ToBox(lua_State* L, int idx) {
    // Light userdata has no length, so the size test also tells full userdata apart.
    auto* box = static_cast<LuaBox*>(lua_touserdata(L, idx));
    if (!box || lua_objlen(L, idx) < sizeof(LuaBox)) return nullptr;
    // BoxGC zeroes the magic word, so a finalised box is no longer recognised. Callers use
    // box->cls without testing it, which relies on the null check here.
    if (box->magic != LuaBox::kMagic || !box->cls) return nullptr;
    return box;
}

bool PushMetatable(lua_State* L, const LuaClassInfo* cls) {
    PushRegistry(L, cls);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void PushObject(lua_State* L, Object* raw, std::weak_ptr<Object> weak, bool own,
                const LuaClassInfo* staticCls) {
    if (!raw || raw->IsDestroyed() || weak.expired()) {
        if (raw && weak.expired() && !raw->IsDestroyed())
            Debug::LogError("object '" + raw->name() +
                            "' is not owned by a shared_ptr; Lua got nil");
        lua_pushnil(L);
        return;
    }
    const lua_Number key = static_cast<lua_Number>(raw->GetInstanceID());
    PushRegistry(L, &kObjectCacheKey);  // cache
    lua_pushnumber(L, key);
    lua_rawget(L, -2);
    if (LuaBox* box = ToBox(L, -1)) {
        auto* ob = static_cast<LuaObjectBox*>(box);
        // A handle first pushed as borrowed becomes owning when a later push passes own. A later
        // push without own leaves the strong reference in place.
        if (own && !ob->strong) ob->strong = weak.lock();
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);

    // typeid on the dereferenced pointer gives the most derived type, so an object passed as a
    // base still gets its own class's methods when that class is bound.
    const LuaClassInfo* cls = LuaClassInfo::FindByType(typeid(*raw));
    void* mem = lua_newuserdata(L, sizeof(LuaObjectBox));  // cache, ud
    auto* ob = new (mem) LuaObjectBox();
    ob->raw = raw;
    ob->weak = weak;
    if (own) ob->strong = weak.lock();
    // The choice runs from dynamic type to static type to Object. If Derived is unbound and the
    // caller passed Base, the box is labelled Base, and Matches makes up for the lost detail with
    // isInstance.
    if (!cls || !PushMetatable(L, cls)) {
        cls = staticCls;
        if (!cls || !PushMetatable(L, cls)) {
            cls = &LuaClassInfo::Of<Object>();
            if (!PushMetatable(L, cls)) lua_newtable(L);  // no binding at all: a bare handle
        }
    }
    // Set before the metatable is attached, since the __gc handler needs cls to find the
    // destructor.
    ob->cls = cls;
    lua_setmetatable(L, -2);
    lua_pushnumber(L, key);
    lua_pushvalue(L, -2);
    // The stack is cache, ud, key, ud, so -4 is the cache. Removing the cache afterwards leaves
    // just the userdata.
    lua_rawset(L, -4);  // cache[id] = ud
    lua_remove(L, -2);
}

static bool Matches(const LuaBox* box, const LuaClassInfo* cls, Object** objOut) {
    // The cast below is valid only for object boxes; value boxes have a different layout after the
    // header.
    if (box->cls->kind != LuaClassInfo::Kind::Object) return false;
    auto* ob = static_cast<const LuaObjectBox*>(box);
    if (objOut) *objOut = ob->raw;
    if (box->cls->IsA(cls)) return true;
    // Pushed under a base's name (its own type unbound); ask the C++ type itself.
    return cls->isInstance && !ob->weak.expired() && cls->isInstance(ob->raw);
}

std::shared_ptr<Object> ToObject(lua_State* L, int idx, const LuaClassInfo* cls, bool strict) {
    LuaBox* box = ToBox(L, idx);
    if (!box || !Matches(box, cls, nullptr)) {
        // Nil and a missing argument give nullptr even when strict; only a value of another type
        // throws.
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (strict) ThrowType(L, idx, cls->DisplayName());
        return nullptr;
    }
    auto* ob = static_cast<LuaObjectBox*>(box);
    auto s = ob->weak.lock();
    if (!s || s->IsDestroyed()) return nullptr;
    return s;
}

bool IsObject(lua_State* L, int idx, const LuaClassInfo* cls, bool allowNil) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE) return allowNil;
    LuaBox* box = ToBox(L, idx);
    return box && Matches(box, cls, nullptr);
}

std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (LuaBox* box = ToBox(L, idx)) {
        if (box->cls->kind == LuaClassInfo::Kind::Object) {
            auto* ob = static_cast<LuaObjectBox*>(box);
            auto s = ob->weak.lock();
            if (!s || s->IsDestroyed()) return "destroyed " + box->cls->DisplayName();
        }
        return box->cls->DisplayName();
    }
    return luaL_typename(L, idx);
}

void ThrowType(lua_State* L, int idx, const std::string& expected) {
    // Makes a relative index absolute so the error can name the argument: with three values on the
    // stack, -1 becomes 3 + -1 + 1 = 3. Positive and pseudo-indices pass unchanged.
    throw LuaTypeError(idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : lua_gettop(L) + idx + 1,
                       expected, TypeNameAt(L, idx));
}

int BoxGC(lua_State* L) {
    LuaBox* box = ToBox(L, 1);
    if (box && box->cls->destroyBox) {
        const LuaClassInfo* cls = box->cls;
        // Cleared before the destructor runs, so a second __gc call on the same userdata finds no
        // box and does nothing.
        box->magic = 0;
        cls->destroyBox(box);
    }
    return 0;
}

int BoxEq(lua_State* L) {
    LuaBox* a = ToBox(L, 1);
    LuaBox* b = ToBox(L, 2);
    bool eq = false;
    if (a && b) {
        if (a->cls->kind == LuaClassInfo::Kind::Object &&
            b->cls->kind == LuaClassInfo::Kind::Object) {
            // Compares addresses without dereferencing them, so it also works on handles to
            // destroyed objects.
            eq = static_cast<LuaObjectBox*>(a)->raw == static_cast<LuaObjectBox*>(b)->raw;
        } else if (a->cls == b->cls && a->cls->equals) {
            eq = a->cls->equals(a, b);
        }
    }
    lua_pushboolean(L, eq);
    return 1;
}

int BoxToString(lua_State* L) {
    LuaBox* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "?");
        return 1;
    }
    if (box->cls->kind == LuaClassInfo::Kind::Object) {
        auto* ob = static_cast<LuaObjectBox*>(box);
        auto s = ob->weak.lock();
        if (!s || s->IsDestroyed()) {
            lua_pushstring(L, "null");
        } else {
            std::string text = s->name() + " (" + box->cls->DisplayName() + ")";
            lua_pushlstring(L, text.data(), text.size());
        }
        return 1;
    }
    lua_pushstring(L, box->cls->DisplayName().c_str());
    return 1;
}

void EnsureInternalMetatable(lua_State* L, const LuaClassInfo* cls) {
    if (PushMetatable(L, cls)) {
        lua_pop(L, 1);
        return;
    }
    // Reached once per class and state, as later calls find the stored table. The __metatable
    // field makes getmetatable in scripts return "internal" instead of the table.
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, BoxGC);
    lua_setfield(L, -2, "__gc");
    lua_pushstring(L, "internal");
    lua_setfield(L, -2, "__metatable");
    SetRegistry(L, cls);
}

}  // namespace LuaDetail
}  // namespace Engine
