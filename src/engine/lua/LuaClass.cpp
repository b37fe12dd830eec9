/*
 * Builds the Lua tables of a bound C++ class and resolves the member lookups that fall through to
 * its bases. The ClassBuilder constructor makes the class table, the instance metatable and a
 * metatable for the class table itself, and the Add methods then fill them, mostly through
 * SetBound. At run time the fallback closures walk cls.bases and copy what they find into the
 * class's own tables. The constructor has to come first, and each LuaClassInfo must outlive the
 * state, since the closures hold its bare address.
 */
#include "engine/lua/LuaClass.h"

#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/lua/LuaInternal.h"

namespace Engine::LuaDetail {

namespace {

// Names the table a member lives in: Getters and Setters hang on the instance metatable, the
// static pair on the class table's metatable, and Meta is the instance metatable itself.
enum class Part { Class, Getters, Setters, StaticGetters, StaticSetters, Meta };

// Meta shares the "__class" result only to complete the switch; PushPart returns before asking for
// its field.
const char* PartField(Part p) {
    switch (p) {
        case Part::Getters:
            return "__getters";
        case Part::Setters:
            return "__setters";
        case Part::StaticGetters:
            return "__sgetters";
        case Part::StaticSetters:
            return "__ssetters";
        case Part::Class:
        case Part::Meta:
            break;
    }
    return "__class";
}

// Pushes one of the tables of a bound class; false (nothing pushed) when cls is not bound here.
bool PushPart(lua_State* L, const LuaClassInfo* cls, Part part) {
    if (!PushMetatable(L, cls)) return false;
    if (part == Part::Meta) return true;
    // The static tables are one step further away: from the instance metatable to the class table,
    // then to that table's own metatable. Each lua_remove drops the table just left, so a single
    // value remains on the stack.
    if (part == Part::StaticGetters || part == Part::StaticSetters) {
        lua_getfield(L, -1, "__class");
        lua_remove(L, -2);
        if (!lua_getmetatable(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        lua_remove(L, -2);
    }
    lua_getfield(L, -1, PartField(part));
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// Looks key (at kidx) up in the part of every base, depth first; pushes the value when found.
bool FindInBases(lua_State* L, const LuaClassInfo* cls, int kidx, Part part) {
    // The first hit wins. With bases A and B, where A derives from R, the order is A, R, B. A base
    // that is not bound in this state is passed over, but its own bases are still searched. kidx
    // must be an absolute index because the pushes here shift relative ones.
    for (const LuaClassInfo* base : cls->bases) {
        if (PushPart(L, base, part)) {
            lua_pushvalue(L, kidx);
            // Raw access keeps the base's __index from running, so a miss shows up as plain nil
            // and the walk stays in this function.
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1)) {
                lua_remove(L, -2);
                return true;
            }
            lua_pop(L, 2);
        }
        if (FindInBases(L, base, kidx, part)) return true;
    }
    return false;
}

// Leaves the stack as it found it. The write fallbacks use it with the getter parts to tell a
// read-only property from an unknown name.
bool HasOwnOrInherited(lua_State* L, const LuaClassInfo* cls, int kidx, Part part) {
    if (PushPart(L, cls, part)) {
        lua_pushvalue(L, kidx);
        lua_rawget(L, -2);
        bool found = !lua_isnil(L, -1);
        lua_pop(L, 2);
        if (found) return true;
    }
    if (FindInBases(L, cls, kidx, part)) {
        lua_pop(L, 1);
        return true;
    }
    return false;
}

// Stores the value on top under key in the class's part (a lookup cache); leaves the value.
void CacheIn(lua_State* L, const LuaClassInfo* cls, int kidx, Part part) {
    if (!PushPart(L, cls, part)) return;
    lua_pushvalue(L, kidx);
    // The stack holds value, part table, key at this point, so -3 is the value.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

[[noreturn]] void Raise(lua_State* L, const std::string& msg) {
    {
        // text lives in an inner scope so that it is destroyed before lua_error, which may leave
        // by longjmp and skip destructors.
        std::string text = WhereInScript(L) + msg;
        lua_pushlstring(L, text.data(), text.size());
    }
    lua_error(L);
    std::abort();  // not reached
}

// The type is checked first because lua_tostring would convert a number key in place. A key of 5
// reads as "(number)".
std::string KeyText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    return std::string("(") + luaL_typename(L, idx) + ")";
}

void RawGetField(lua_State* L, int t, const std::string& k) {
    // A relative index is made absolute before the key is pushed: with 5 values on the stack, -1
    // becomes 5. Pseudo-indices such as LUA_GLOBALSINDEX would be miscounted by this sum, so t has
    // to be a real stack slot.
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    lua_pushlstring(L, k.data(), k.size());
    lua_rawget(L, t);
}

void RawSetField(lua_State* L, int t, const std::string& k) {  // pops the value
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    lua_pushlstring(L, k.data(), k.size());
    // Slides the key under the value, the order lua_rawset expects.
    lua_insert(L, -2);
    lua_rawset(L, t);
}

// Upvalue 1 is the pointer PushFallback stored, so this works only inside closures made there.
const LuaClassInfo* UpCls(lua_State* L) {
    return static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Searches the bases only, plain members before getters. A getter is cached as a function and then
// called with self, so later reads still compute the value. An unknown name returns no result,
// which Lua reads as nil.
int IndexFallback(lua_State* L) {  // (self, k)
    const LuaClassInfo* cls = UpCls(L);
    if (FindInBases(L, cls, 2, Part::Class)) {
        CacheIn(L, cls, 2, Part::Class);
        return 1;
    }
    if (FindInBases(L, cls, 2, Part::Getters)) {
        CacheIn(L, cls, 2, Part::Getters);
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    return 0;
}

int NewIndexFallback(lua_State* L) {  // (self, k, v)
    const LuaClassInfo* cls = UpCls(L);
    if (FindInBases(L, cls, 2, Part::Setters)) {
        CacheIn(L, cls, 2, Part::Setters);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    // The class's own getters are included, since a property declared without a setter on this
    // very class also ends up here.
    if (HasOwnOrInherited(L, cls, 2, Part::Getters))
        Raise(L, "property '" + KeyText(L, 2) + "' of " + cls->DisplayName() + " is read-only");
    Raise(L, cls->DisplayName() + " has no field '" + KeyText(L, 2) + "'");
}

int StaticIndexFallback(lua_State* L) {  // (t, k)
    const LuaClassInfo* cls = UpCls(L);
    if (FindInBases(L, cls, 2, Part::Class)) {
        CacheIn(L, cls, 2, Part::Class);
        return 1;
    }
    if (FindInBases(L, cls, 2, Part::StaticGetters)) {
        CacheIn(L, cls, 2, Part::StaticGetters);
        // Static getters take no self, so the call has no arguments and the getter on top is
        // replaced by its result.
        lua_call(L, 0, 1);
        return 1;
    }
    return 0;
}

int StaticNewIndexFallback(lua_State* L) {  // (t, k, v)
    const LuaClassInfo* cls = UpCls(L);
    if (FindInBases(L, cls, 2, Part::StaticSetters)) {
        CacheIn(L, cls, 2, Part::StaticSetters);
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
    }
    if (HasOwnOrInherited(L, cls, 2, Part::StaticGetters))
        Raise(L, "property '" + KeyText(L, 2) + "' of " + cls->DisplayName() + " is read-only");
    lua_settop(L, 3);
    // A raw store is needed because an ordinary assignment would trigger __newindex on the same
    // table and come back here.
    lua_rawset(L, 1);  // scripts may add their own fields to class tables
    return 0;
}

// Calls helpers[maker] with the values on top (nargs) and leaves the made function.
void MakeWithHelper(lua_State* L, const char* maker, int nargs) {
    PushRegistry(L, &kHelpersKey);
    lua_getfield(L, -1, maker);
    lua_remove(L, -2);
    // Moves the maker below its arguments: with nargs 3 the stack a, b, c, maker becomes maker, a,
    // b, c.
    lua_insert(L, -1 - nargs);
    lua_call(L, nargs, 1);
}

void PushFallback(lua_State* L, lua_CFunction f, const LuaClassInfo* cls) {
    // The cast is there because Lua takes a plain void pointer; UpCls restores the const.
    lua_pushlightuserdata(L, const_cast<LuaClassInfo*>(cls));
    lua_pushcclosure(L, f, 1);
}

// Leaves the table at the dotted path (made where missing) on the stack.
void PushTableAtPath(lua_State* L, const std::string& path) {
    // Walks from the globals one name at a time, so "Kiv.B3" visits "Kiv" and then "B3". Existing
    // tables are reused, which lets several classes share a namespace; any other value in the way
    // is replaced with a warning.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            if (!lua_isnil(L, -1))
                Debug::LogWarning("Lua binding: replacing non-table value at " + path);
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, new table, so -4 is the parent and one copy of
            // the new table stays behind for the next round.
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

std::string ShortName(const std::string& full) {
    size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

// Also reachable under the short name when the full name has a namespace.
void SetShortGlobal(lua_State* L, const std::string& fullName) {
    // A name without a dot is already a global. Otherwise the table on top is stored under the
    // last part and left in place; a later class with the same short name takes over the global.
    if (fullName.find('.') == std::string::npos) return;
    std::string shortName = ShortName(fullName);
    lua_pushlstring(L, shortName.data(), shortName.size());
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

void SetBound(lua_State* L, Part part, const LuaClassInfo& cls, const std::string& name,
              std::unique_ptr<Overload> o, bool hasSelf, bool merge) {
    // Throws when the constructor has not made the tables in this state.
    if (!PushPart(L, &cls, part))
        throw std::logic_error("class " + cls.DisplayName() + " is not bound");
    if (merge) {
        RawGetField(L, -1, name);
        BoundFunction* existing = ToBoundFunction(L, -1);
        lua_pop(L, 1);
        // The name check keeps overloads apart by class. A function that CacheIn copied from a
        // base carries the base's name, so it is replaced here and not extended, which would
        // change the base too. A merged function keeps the hasSelf of its first overload.
        if (existing && existing->name == cls.shortName + "." + name) {
            existing->overloads.push_back(std::move(o));
            lua_pop(L, 1);
            return;
        }
    }
    auto bf = std::make_unique<BoundFunction>();
    bf->name = cls.shortName + "." + name;
    bf->hasSelf = hasSelf;
    bf->overloads.push_back(std::move(o));
    lua_pushlstring(L, name.data(), name.size());
    PushBoundFunction(L, std::move(bf));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace

ClassBuilder::ClassBuilder(LuaState& s, LuaClassInfo& c, const std::string& fullName)
    : state(s), cls(c) {
    lua_State* L = state.L();
    if (!L) throw std::logic_error("Lua state is closed");
    LuaStackGuard guard(L);
    // The LuaClassInfo is shared by all states, so the first name given stays the class's name
    // when it is bound again elsewhere or under another path.
    if (cls.fullName.empty()) {
        cls.fullName = fullName;
        cls.shortName = ShortName(fullName);
    }
    if (PushMetatable(L, &cls)) {  // already bound in this state: also place it under this name
        lua_getfield(L, -1, "__class");
        lua_remove(L, -2);
        std::string path = fullName;
        size_t dot = path.rfind('.');
        if (dot != std::string::npos) {
            PushTableAtPath(L, path.substr(0, dot));
        } else {
            lua_pushvalue(L, LUA_GLOBALSINDEX);
        }
        std::string last = ShortName(path);
        lua_pushlstring(L, last.data(), last.size());
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        SetShortGlobal(L, fullName);
        lua_pop(L, 1);
        return;
    }

    PushTableAtPath(L, fullName);  // C: the class table (a namespace table made earlier is kept)
    // Absolute indexes are kept for the tables because the stack grows throughout the rest of the
    // constructor.
    const int C = lua_gettop(L);
    SetShortGlobal(L, fullName);

    lua_createtable(L, 0, 12);  // M: the instance metatable
    const int M = lua_gettop(L);
    lua_pushstring(L, cls.fullName.c_str());
    lua_setfield(L, M, "__name");
    lua_pushvalue(L, C);
    lua_setfield(L, M, "__class");
    // Getters and setters get tables of their own: a getter placed in the class table would be
    // handed to scripts as a function and not called.
    lua_newtable(L);
    const int G = lua_gettop(L);
    lua_pushvalue(L, G);
    lua_setfield(L, M, "__getters");
    lua_newtable(L);
    const int S = lua_gettop(L);
    lua_pushvalue(L, S);
    lua_setfield(L, M, "__setters");
    lua_pushcfunction(L, BoxGC);
    lua_setfield(L, M, "__gc");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, M, "__eq");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, M, "__tostring");

    lua_pushvalue(L, C);
    lua_pushvalue(L, G);
    PushFallback(L, IndexFallback, &cls);
    MakeWithHelper(L, "index", 3);
    lua_setfield(L, M, "__index");
    lua_pushvalue(L, S);
    PushFallback(L, NewIndexFallback, &cls);
    MakeWithHelper(L, "newindex", 2);
    lua_setfield(L, M, "__newindex");
    lua_pushvalue(L, M);
    // Files the instance metatable in the registry under the address of cls, so each state has its
    // own tables for the same class.
    SetRegistry(L, &cls);

    lua_createtable(L, 0, 6);  // CM: the class table's metatable
    const int CM = lua_gettop(L);
    lua_pushlightuserdata(L, &cls);
    lua_setfield(L, CM, "__cls");
    // Lua consults __index and __newindex only for keys absent from the class table, so static
    // properties are held here, out of that table, to have their functions called on access.
    lua_newtable(L);
    const int SG = lua_gettop(L);
    lua_pushvalue(L, SG);
    lua_setfield(L, CM, "__sgetters");
    lua_newtable(L);
    const int SS = lua_gettop(L);
    lua_pushvalue(L, SS);
    lua_setfield(L, CM, "__ssetters");
    lua_pushvalue(L, SG);
    PushFallback(L, StaticIndexFallback, &cls);
    MakeWithHelper(L, "sindex", 2);
    lua_setfield(L, CM, "__index");
    lua_pushvalue(L, SS);
    PushFallback(L, StaticNewIndexFallback, &cls);
    MakeWithHelper(L, "snewindex", 2);
    lua_setfield(L, CM, "__newindex");
    lua_pushvalue(L, C);
    lua_pushstring(L, cls.DisplayName().c_str());
    MakeWithHelper(L, "call", 2);
    lua_setfield(L, CM, "__call");
    lua_pushvalue(L, CM);
    lua_setmetatable(L, C);
    // Drops the class table and every working table above it at once.
    lua_settop(L, C - 1);
}

// Merging is on, so registering a name again adds an overload.
void ClassBuilder::AddMethod(const std::string& name, std::unique_ptr<Overload> o, bool hasSelf) {
    LuaStackGuard guard(state.L());
    SetBound(state.L(), Part::Class, cls, name, std::move(o), hasSelf, true);
}

// Merging is off: a second getter of the same name replaces the first.
void ClassBuilder::AddGetter(const std::string& name, std::unique_ptr<Overload> o, bool isStatic) {
    LuaStackGuard guard(state.L());
    SetBound(state.L(), isStatic ? Part::StaticGetters : Part::Getters, cls, name, std::move(o),
             !isStatic, false);
}

void ClassBuilder::AddSetter(const std::string& name, std::unique_ptr<Overload> o, bool isStatic) {
    LuaStackGuard guard(state.L());
    SetBound(state.L(), isStatic ? Part::StaticSetters : Part::Setters, cls, name, std::move(o),
             !isStatic, false);
}

void ClassBuilder::AddMeta(const std::string& name, std::unique_ptr<Overload> o) {
    LuaStackGuard guard(state.L());
    // hasSelf is false because Lua may call a binary metamethod with the bound object as its
    // second operand.
    SetBound(state.L(), Part::Meta, cls, name, std::move(o), false, true);
}

void ClassBuilder::AddEnum(const std::string& name,
                           const std::vector<std::pair<std::string, double>>& values) {
    lua_State* L = state.L();
    LuaStackGuard guard(L);
    // An unbound class is skipped quietly here, whereas SetBound throws.
    if (!PushPart(L, &cls, Part::Class)) return;
    lua_createtable(L, 0, static_cast<int>(values.size()));
    for (const auto& [k, v] : values) {
        lua_pushnumber(L, v);
        RawSetField(L, -2, k);
    }
    RawSetField(L, -2, name);
    lua_pop(L, 1);
}

// The order of calls is the lookup order, and repeats are ignored. A class derived from Object
// starts with {Object}; adding PathBase makes it {PathBase}, and Object's members are then reached
// through PathBase, which needs its own bases registered for that.
void ClassBuilder::AddBase(const LuaClassInfo* base) {
    for (const LuaClassInfo* b : cls.bases)
        if (b == base) return;
    // An explicit base replaces the implied Engine.Object root it derives from.
    if (base != &LuaClassInfo::Of<Object>()) std::erase(cls.bases, &LuaClassInfo::Of<Object>());
    cls.bases.push_back(base);
}

void ClassBuilder::AddField(const FieldInfo& field) {
    const LuaClassInfo* c = &cls;
    // The lambdas are kept in the state long after this call, so they capture a copy of the field
    // description.
    FieldInfo f = field;
    AddGetter(f.name, std::make_unique<RawOverload>([c, f](lua_State* L) {
                  auto self = ToObject(L, 1, c, true);
                  if (!self) ThrowType(L, 1, c->DisplayName());
                  LuaStack<Value>::Push(L, f.get(*self));
                  return 1;
              }),
              false);
    AddSetter(f.name, std::make_unique<RawOverload>([c, f](lua_State* L) {
                  auto self = ToObject(L, 1, c, true);
                  if (!self) ThrowType(L, 1, c->DisplayName());
                  Value v = LuaStack<Value>::Get(L, 2);
                  // set reports a value it cannot take by returning false, which is turned into an
                  // exception naming the value, the field and the class.
                  if (!f.set(*self, v))
                      throw std::invalid_argument("value " + v.ToString() +
                                                  " does not fit field '" + f.name + "' of " +
                                                  c->DisplayName());
                  return 0;
              }),
              false);
}

// Puts the same function under a second name in each part that has the first, so a property's
// getter and setter are both covered. Only the class's own tables are read, and only as they are
// now: the member must be registered before its alias, and an unknown name changes nothing.
void ClassBuilder::Alias(const std::string& alias, const std::string& existing) {
    lua_State* L = state.L();
    LuaStackGuard guard(L);
    for (Part p :
         {Part::Class, Part::Getters, Part::Setters, Part::StaticGetters, Part::StaticSetters}) {
        if (!PushPart(L, &cls, p)) continue;
        RawGetField(L, -1, existing);
        if (!lua_isnil(L, -1))
            RawSetField(L, -2, alias);
        else
            lua_pop(L, 1);
        lua_pop(L, 1);
    }
}

void PushEnumTable(LuaState& state, const std::string& fullName,
                   const std::vector<std::pair<std::string, double>>& values) {
    lua_State* L = state.L();
    LuaStackGuard guard(L);
    // An existing table at the path is extended, so values under other names in it survive.
    PushTableAtPath(L, fullName);
    for (const auto& [k, v] : values) {
        lua_pushnumber(L, v);
        RawSetField(L, -2, k);
    }
    SetShortGlobal(L, fullName);
    lua_pop(L, 1);
}

void SetPathFunction(LuaState& state, const std::string& path, std::unique_ptr<Overload> o) {
    lua_State* L = state.L();
    LuaStackGuard guard(L);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    else
        PushTableAtPath(L, path.substr(0, dot));
    // No merging takes place here, so a second function at the same path replaces the first.
    auto bf = std::make_unique<BoundFunction>();
    bf->name = path;
    bf->overloads.push_back(std::move(o));
    std::string last = ShortName(path);
    lua_pushlstring(L, last.data(), last.size());
    PushBoundFunction(L, std::move(bf));
    // Both branches above leave a real table at this slot, the globals or the one at the path:
    // "Util.JsonDecode" sets JsonDecode in Util.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace Engine::LuaDetail
