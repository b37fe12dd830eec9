/*
 * Converts between Lua values and message bytes by walking the schema in SocketConfig. Pack writes
 * the message id and then each argument; PackValue splits arrays, structures and base values and
 * recurses for nested ones. Deliver goes the other way: PushArgs rebuilds the arguments as one
 * table through PushValue and its helpers, and the result is passed to the global OnSocket. The
 * bytes carry no type or field tags, so both directions must visit the same fields in the same
 * order and widths, and a change to one needs its match in the other.
 */
#include "net/LuaMessageCodec.h"

#include <lua.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/lua/LuaFunction.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

using Cfg = SocketConfig;

// Puts the Lua stack back to its height at construction on return and on a C++ exception, so the
// throwing helpers below need no cleanup of their own.
struct StackRestore {
    lua_State* L;
    int top;
    ~StackRestore() { lua_settop(L, top); }
};

[[noreturn]] void PackError(const SocketFunction& fn, const std::string& what) {
    throw std::runtime_error("pack " + fn.function_name + ": " + what);
}

// Value at the top of the stack, popped by the caller.
void PackBase(lua_State* L, int32_t type, const SocketFunction& fn, UnsafeByteBuffer& out) {
    int t = lua_type(L, -1);
    switch (type) {
        case Cfg::TYPE_INT: {
            if (t == LUA_TNIL) {
                out.WriteInt(0);
                return;
            }
            // Lua's numeric strings pass, so "12" packs as 12.
            if (t != LUA_TNUMBER && !(t == LUA_TSTRING && lua_isnumber(L, -1)))
                PackError(fn, "number expected for an int");
            double v = lua_tonumber(L, -1);
            // Nearest integer, halves to even (the default rounding mode).
            double r = std::nearbyint(v);
            // Checked before the cast, because converting an out-of-range double to int32_t is
            // undefined; the negated form also catches NaN. Rounding comes first, so 2.5 packs as
            // 2, 3.5 as 4, and 2147483647.4 still fits.
            if (!(r >= -2147483648.0 && r <= 2147483647.0))
                PackError(fn, "value out of the int range");
            out.WriteInt(int32_t(r));
            return;
        }
        case Cfg::TYPE_STRING: {
            if (t == LUA_TNIL) {
                out.WriteString("");
                return;
            }
            if (t != LUA_TSTRING && t != LUA_TNUMBER) PackError(fn, "string expected");
            size_t n = 0;
            // The conversion changes the stack slot itself, which is harmless because callers push
            // a copy of the table's value. The explicit length keeps embedded zero bytes.
            const char* s = lua_tolstring(L, -1, &n);  // a number becomes its Lua text
            out.WriteString(std::string_view(s, n));
            return;
        }
        case Cfg::TYPE_DOUBLE: {
            if (t == LUA_TNIL) {
                out.WriteDouble(0);
                return;
            }
            if (t != LUA_TNUMBER && !(t == LUA_TSTRING && lua_isnumber(L, -1)))
                PackError(fn, "number expected for a double");
            out.WriteDouble(lua_tonumber(L, -1));
            return;
        }
        case Cfg::TYPE_BUFF: {
            // Stricter than a string: neither nil nor a number is accepted.
            if (t != LUA_TSTRING) PackError(fn, "byte string expected for a buff");
            size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            out.WriteInt(int32_t(n));
            out.WriteBytes(std::string_view(s, n));
            return;
        }
        default:
            Debugger::Assert(false, "pack base type args unsupport");
            return;
    }
}

void PackValue(lua_State* L, const Cfg& cfg, int32_t type, int32_t classIndex,
               const SocketFunction& fn, UnsafeByteBuffer& out, int depth);

void PackStruct(lua_State* L, const Cfg& cfg, int32_t classIndex, const SocketFunction& fn,
                UnsafeByteBuffer& out, int depth) {
    // Bounds the recursion when a class in the schema contains itself, directly or through others.
    if (depth > Cfg::kMaxDepth) PackError(fn, "structures nested too deep");
    const SocketClass& cls = cfg.ClassAt(classIndex);
    // A missing structure is an error, whereas a missing int, string or double inside one packs as
    // zero or empty.
    if (lua_type(L, -1) != LUA_TTABLE)
        PackError(fn, "structure " + cls.class_name + " is not a table");
    if (!lua_checkstack(L, 4)) PackError(fn, "Lua stack exhausted");
    // An absolute index is needed, since every push below shifts what -1 refers to.
    int table = lua_gettop(L);
    for (size_t k = 0; k < cls.field.size(); ++k) {
        const SocketClassField& f = cls.field[k];
        // By position first (1, 2, ...), then by field name.
        lua_rawgeti(L, table, int(k + 1));
        // For a first field named x, both {5} and {x = 5} give 5. If neither is present, nil stays
        // on the stack and PackValue decides. Raw access means metamethods are not consulted.
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushlstring(L, f.field_name.data(), f.field_name.size());
            lua_rawget(L, table);
        }
        PackValue(L, cfg, f.type, f.class_index, fn, out, depth + 1);
        lua_pop(L, 1);
    }
}

void PackValue(lua_State* L, const Cfg& cfg, int32_t type, int32_t classIndex,
               const SocketFunction& fn, UnsafeByteBuffer& out, int depth) {
    if (!Cfg::IsArray(type)) {
        // A class index of 0 or more marks a structure; the base type matters only without one.
        if (classIndex >= 0)
            PackStruct(L, cfg, classIndex, fn, out, depth);
        else
            PackBase(L, type, fn, out);
        return;
    }
    if (lua_type(L, -1) != LUA_TTABLE) PackError(fn, "array is not a table");
    if (!lua_checkstack(L, 4)) PackError(fn, "Lua stack exhausted");
    int table = lua_gettop(L);
    size_t n = lua_objlen(L, table);
    if (n > size_t(INT32_MAX)) PackError(fn, "array too long");
    // The count goes ahead of the elements, so the int array {7, 8} becomes the three ints 2, 7,
    // 8, 12 bytes in all.
    out.WriteInt(int32_t(n));
    int32_t element = Cfg::ElementType(type);
    for (size_t j = 1; j <= n; ++j) {
        lua_rawgeti(L, table, int(j));
        if (classIndex >= 0)
            PackStruct(L, cfg, classIndex, fn, out, depth + 1);
        else
            PackBase(L, element, fn, out);
        lua_pop(L, 1);
    }
}

// The fewest bytes an encoded value of this type takes, so a count read from the data can be
// bounded by the bytes left.
size_t MinSize(const Cfg& cfg, int32_t type, int32_t classIndex, int depth) {
    // An empty array is just its count.
    if (Cfg::IsArray(type)) return 4;
    if (classIndex >= 0) {
        // Too deep or out of range gives 0 and no error here; PushStruct and ClassAt do the
        // refusing. A class of an int, a string and a double gives 4 + 4 + 8 = 16.
        if (depth > Cfg::kMaxDepth || classIndex >= int32_t(cfg.class_cfg.size())) return 0;
        size_t sum = 0;
        for (const auto& f : cfg.class_cfg[size_t(classIndex)].field)
            sum += MinSize(cfg, f.type, f.class_index, depth + 1);
        return sum;
    }
    switch (type) {
        case Cfg::TYPE_INT:
        case Cfg::TYPE_STRING:
        case Cfg::TYPE_BUFF:
            return 4;
        case Cfg::TYPE_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

void PushBase(lua_State* L, int32_t type, ByteBuffer& body) {
    switch (type) {
        case Cfg::TYPE_INT:
            lua_pushnumber(L, body.ReadInt());
            return;
        case Cfg::TYPE_STRING:
        case Cfg::TYPE_BUFF: {
            std::string_view s = body.ReadStringView();
            // Lua makes its own copy, so the view into the body is not needed afterwards.
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case Cfg::TYPE_DOUBLE:
            lua_pushnumber(L, body.ReadDouble());
            return;
        default:
            Debugger::Assert(false, "Socket Push Value is Null:{0}", type);
            // A value must be pushed even here, because the caller's table store pops one.
            lua_pushnil(L);
            return;
    }
}

void PushValue(lua_State* L, const Cfg& cfg, int32_t type, int32_t classIndex, ByteBuffer& body,
               int depth);

void PushStruct(lua_State* L, const Cfg& cfg, int32_t classIndex, ByteBuffer& body, int depth) {
    if (depth > Cfg::kMaxDepth) throw std::runtime_error("structures nested too deep");
    const SocketClass& cls = cfg.ClassAt(classIndex);
    if (!lua_checkstack(L, 4)) throw std::runtime_error("Lua stack exhausted");
    // Fields are stored by name only, so a handler cannot read them by position, although packing
    // accepts both.
    lua_createtable(L, 0, int(cls.field.size()));
    for (const SocketClassField& f : cls.field) {
        lua_pushlstring(L, f.field_name.data(), f.field_name.size());
        PushValue(L, cfg, f.type, f.class_index, body, depth + 1);
        // The table sits at -3 below the key and the value, and the store pops those two.
        lua_rawset(L, -3);
    }
}

void PushValue(lua_State* L, const Cfg& cfg, int32_t type, int32_t classIndex, ByteBuffer& body,
               int depth) {
    if (!Cfg::IsArray(type)) {
        if (classIndex >= 0)
            PushStruct(L, cfg, classIndex, body, depth);
        else
            PushBase(L, type, body);
        return;
    }
    int32_t count = body.ReadInt();
    int32_t element = Cfg::ElementType(type);
    size_t each = MinSize(cfg, element, classIndex, depth);
    // Runs before the table is allocated, so a huge count cannot reserve memory. Dividing avoids
    // an overflowing product: with 40 bytes left and 16 per element, 2 pass and 3 are refused. An
    // element size of 0 is treated as 1 to avoid dividing by zero.
    if (count < 0 || size_t(count) > body.Remaining() / (each ? each : 1))
        throw std::runtime_error("array count " + std::to_string(count) +
                                 " does not fit the message");
    if (classIndex >= 0) cfg.ClassAt(classIndex);  // a bad index fails even for an empty array
    if (!lua_checkstack(L, 4)) throw std::runtime_error("Lua stack exhausted");
    lua_createtable(L, count, 0);
    for (int32_t j = 1; j <= count; ++j) {
        if (classIndex >= 0)
            PushStruct(L, cfg, classIndex, body, depth + 1);
        else
            PushBase(L, element, body);
        lua_rawseti(L, -2, j);
    }
}

}  // namespace

// Bytes already appended stay in out when a value is refused, so the caller must not send the
// buffer after an exception.
void LuaMessageCodec::Pack(lua_State* L, int index, const SocketConfig& cfg, int32_t id,
                           const SocketFunction& fn, UnsafeByteBuffer& out) {
    StackRestore restore{L, lua_gettop(L)};
    // A relative index is made absolute before anything is pushed: -1 with five values on the
    // stack becomes 5.
    int args = index > 0 ? index : lua_gettop(L) + index + 1;
    if (lua_type(L, args) != LUA_TTABLE) PackError(fn, "the arguments are not a table");
    if (lua_objlen(L, args) != fn.args.size())
        Debugger::Assert(false, "{0} args count error", fn.function_name);
    out.WriteInt(id);
    for (size_t i = 0; i < fn.args.size(); ++i) {
        const SocketFunctionArgs& a = fn.args[i];
        lua_rawgeti(L, args, int(i + 1));
        if (lua_isnil(L, -1))
            Debugger::Assert(false, "fun {0} arg {1} is nil", fn.function_name, i + 1);
        PackValue(L, cfg, a.type, a.class_index, fn, out, 0);
        lua_pop(L, 1);
    }
}

// Leaves exactly one new table on the stack on success and nothing on failure. StackRestore would
// not do here, as it would remove the result too. The body must already stand past the message id,
// which is not read here.
void LuaMessageCodec::PushArgs(lua_State* L, const SocketConfig& cfg, const SocketFunction& fn,
                               ByteBuffer& body) {
    int top = lua_gettop(L);
    try {
        if (!lua_checkstack(L, 8)) throw std::runtime_error("Lua stack exhausted");
        lua_createtable(L, int(fn.args.size()), 0);
        for (size_t i = 0; i < fn.args.size(); ++i) {
            PushValue(L, cfg, fn.args[i].type, fn.args[i].class_index, body, 0);
            lua_rawseti(L, -2, int(i + 1));
        }
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

void LuaMessageCodec::Deliver(lua_State* L, const SocketConfig& cfg, const SocketFunction& fn,
                              ByteBuffer& body) {
    StackRestore restore{L, lua_gettop(L)};
    // The error handler has to lie below the function and its two arguments, as lua_pcall takes
    // its position and removes only what is above it.
    int handler = Engine::LuaDetail::PushErrorHandler(L);
    lua_getglobal(L, "OnSocket");
    lua_pushlstring(L, fn.function_name.data(), fn.function_name.size());
    PushArgs(L, cfg, fn, body);
    int status = lua_pcall(L, 2, 0, handler);
    // A missing OnSocket also ends here, since calling nil fails inside the protected call.
    if (status != 0) throw Engine::LuaDetail::PopError(L, status);
}

}  // namespace Kiv
