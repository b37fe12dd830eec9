/*
 * Turns JSON text into Lua tables by two routes. JsonDecode runs LuaJsonReader, a recursive
 * descent parser that moves one cursor through the text and builds the tables on the Lua stack as
 * it goes. JsonDecodeNormal first parses a whole nlohmann document, then walks it with
 * FastDataToLuaTable, AddDataToTable and PushValue, which call each other for nested containers.
 * Both note the stack top on entry and, on failure, cut back to it, log a warning and push nil, so
 * a caller finds one new value either way. JsonDataToLuaTable is a separate walk over a document
 * that takes nested tables from the pool.
 */
#include "frame/lua/JsonToLua.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/lua/LuaTablePool.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {

using json = nlohmann::json;

// Reads JSON text straight into Lua tables on the stack, with no document in between; strings
// without escapes go to Lua directly from the text. nlohmann's SAX reader was measured slower
// than the scripts' own JSON library on large documents, hence this reader (the second reader
// stays on nlohmann, and the tests hold the two to the same tables).
class LuaJsonReader {
public:
    // The reader keeps pointers into the text and makes no copy, so the text must outlive it. The
    // text need not end in a zero byte, which is why reads are checked against _end.
    LuaJsonReader(lua_State* L, std::string_view text)
        : _L(L), _begin(text.data()), _p(text.data()), _end(text.data() + text.size()) {}

    // Pushes the root table; false with error() set (the stack is the caller's to restore).
    bool ReadDocument() {
        SkipSpace();
        if (_p >= _end) return Fail("empty document");
        bool ok;
        if (*_p == '{' || *_p == '[') {
            ok = Value(true);
        } else {  // a bare scalar: read it, but the document has no members to copy
            // For the text 42, the number is pushed, popped again and replaced by an empty table.
            // Reading it first means a malformed scalar still fails.
            ok = Value(false);
            if (ok) {
                lua_pop(_L, 1);
                LuaTablePool::NewLuaEmptyTable(_L);
            }
        }
        if (!ok) return false;
        SkipSpace();
        // The cursor must have used up the whole text, so {} {} is an error although its first
        // object is complete.
        if (_p != _end) return Fail("unexpected characters after the document");
        return true;
    }
    const std::string& error() const { return _error; }

private:
    // Keeps the first message only, with the byte offset of the cursor at that moment. It returns
    // false so that callers can stop and report in one statement.
    bool Fail(const char* what) {
        if (_error.empty())
            _error = std::string(what) + " at offset " + std::to_string(_p - _begin);
        return false;
    }
    void SkipSpace() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Chooses the parser from the first character. On success exactly one value has been added to
    // the stack; Container relies on that for its fixed indexes. After a failure, half-built
    // tables and keys may remain, and JsonDecode removes them.
    bool Value(bool root) {
        SkipSpace();
        if (_p >= _end) return Fail("unexpected end");
        switch (*_p) {
            case '{':
                return Container(root, false);
            case '[':
                return Container(root, true);
            case '"':
                return String();
            case 't':
                // The comma expression pushes the value only after the word has matched, then
                // yields true whatever the push returns.
                return Literal("true", 4) && (lua_pushboolean(_L, 1), true);
            case 'f':
                return Literal("false", 5) && (lua_pushboolean(_L, 0), true);
            case 'n':
                return Literal("null", 4) && (lua_pushnil(_L), true);
            default:
                return Number();
        }
    }

    // Checks the remaining length before comparing, so memcmp stays inside the text. Only the
    // prefix is matched: in [truex] the word true is accepted and Container then rejects the x.
    bool Literal(const char* word, size_t n) {
        if (static_cast<size_t>(_end - _p) < n || std::memcmp(_p, word, n) != 0)
            return Fail("invalid literal");
        _p += n;
        return true;
    }

    // Reads an object or array through Value, which calls back here for nested ones. _depth counts
    // the containers now open; failure paths leave it raised, since the first error ends the whole
    // read.
    bool Container(bool root, bool array) {
        // The 512th open container is accepted and the 513th refused, which also bounds the C++
        // recursion.
        if (++_depth > JsonToLua::kMaxDepth) return Fail("JSON nested deeper than 512");
        // Lua does not grow its stack on a push, so each level reserves its own room: an object
        // holds its table, a key and a value at once.
        if (!lua_checkstack(_L, 4)) return Fail("Lua stack exhausted");
        ++_p;
        if (root)
            LuaTablePool::NewLuaEmptyTable(_L);
        else
            lua_createtable(_L, 0, 0);
        const char close = array ? ']' : '}';
        SkipSpace();
        // The empty container is dealt with here so that the loop can demand an element each time
        // round. A trailing comma therefore fails: in [1,] the loop asks for a value and meets the
        // bracket.
        if (_p < _end && *_p == close) {
            ++_p;
            --_depth;
            return true;
        }
        // The index advances for null elements too, so [1,null,3] sets keys 1 and 3 and leaves 2
        // absent.
        for (int index = 1;; ++index) {
            if (array) {
                if (!Value(false)) return false;
                lua_rawseti(_L, -2, index);
            } else {
                SkipSpace();
                if (_p >= _end || *_p != '"') return Fail("expected a member name");
                // String leaves the member name on the stack, where it waits below the value until
                // lua_rawset takes both. When a name occurs twice, the later value replaces the
                // earlier, and a later null removes it.
                if (!String()) return false;
                SkipSpace();
                if (_p >= _end || *_p != ':') return Fail("expected ':'");
                ++_p;
                if (!Value(false)) return false;
                lua_rawset(_L, -3);  // a null value leaves the key absent
            }
            SkipSpace();
            if (_p >= _end) return Fail("unexpected end");
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p == close) {
                ++_p;
                break;
            }
            return Fail(array ? "expected ',' or ']'" : "expected ',' or '}'");
        }
        --_depth;
        return true;
    }

    // Reads four hex digits at q, or gives -1 when fewer remain or one is not a hex digit. For
    // 00e9 the running value goes 0, 0, 14, 233.
    int Hex4(const char* q) {
        if (_end - q < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = q[i];
            int h = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        return v;
    }

    // Appends a code point to _scratch as one to four UTF-8 bytes. 0xE9 takes the two-byte branch:
    // 0xE9 >> 6 is 3, giving 0xC3, and the low six bits are 0x29, giving 0xA9.
    void AppendUtf8(uint32_t cp) {
        if (cp < 0x80) {
            _scratch += static_cast<char>(cp);
        } else if (cp < 0x800) {
            _scratch += static_cast<char>(0xC0 | (cp >> 6));
            _scratch += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            _scratch += static_cast<char>(0xE0 | (cp >> 12));
            _scratch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            _scratch += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            _scratch += static_cast<char>(0xF0 | (cp >> 18));
            _scratch += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            _scratch += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            _scratch += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Starts on the opening quote and pushes one Lua string, for member names as well as values.
    // The first loop looks for the closing quote and can push the slice of text as it is; the
    // first backslash moves the work to the second loop, which builds the unescaped string in
    // _scratch.
    bool String() {
        const char* start = ++_p;
        while (_p < _end) {
            unsigned char c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                lua_pushlstring(_L, start, static_cast<size_t>(_p - start));
                ++_p;
                return true;
            }
            if (c == '\\') break;
            if (c < 0x20) return Fail("control character in a string");
            ++_p;
        }
        // Takes over the part already scanned, with _p still on the backslash. Text that ended
        // without a quote also arrives here, skips the loop and fails as unterminated.
        _scratch.assign(start, _p);
        while (_p < _end) {
            unsigned char c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                lua_pushlstring(_L, _scratch.data(), _scratch.size());
                ++_p;
                return true;
            }
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                _scratch += static_cast<char>(c);
                ++_p;
                continue;
            }
            if (++_p >= _end) break;
            switch (*_p) {
                case '"':
                    _scratch += '"';
                    break;
                case '\\':
                    _scratch += '\\';
                    break;
                case '/':
                    _scratch += '/';
                    break;
                case 'b':
                    _scratch += '\b';
                    break;
                case 'f':
                    _scratch += '\f';
                    break;
                case 'n':
                    _scratch += '\n';
                    break;
                case 'r':
                    _scratch += '\r';
                    break;
                case 't':
                    _scratch += '\t';
                    break;
                case 'u': {
                    int u = Hex4(_p + 1);
                    if (u < 0) return Fail("invalid \\u escape");
                    // Moves from the u to the last hex digit; the shared increment after the
                    // switch then steps past it, as for the one-letter escapes.
                    _p += 4;
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        // A high surrogate needs a second escape straight after it, so six more
                        // characters must exist before they are examined. A missing or malformed
                        // escape gives -1, which the range check below rejects together with wrong
                        // values.
                        int low =
                            (_end - _p > 6 && _p[1] == '\\' && _p[2] == 'u') ? Hex4(_p + 3) : -1;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate");
                        _p += 6;
                        AppendUtf8(0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) +
                                   (static_cast<uint32_t>(low) - 0xDC00));
                    } else if (u >= 0xDC00 && u <= 0xDFFF) {
                        return Fail("unpaired surrogate");
                    } else {
                        AppendUtf8(static_cast<uint32_t>(u));
                    }
                    break;
                }
                default:
                    return Fail("invalid escape");
            }
            ++_p;
        }
        return Fail("unterminated string");
    }

    // Walks the JSON number grammar first and converts afterwards, so forms that only the
    // converter might accept never reach it. A leading zero ends the integer part: 01 reads as 0,
    // and the caller then rejects the 1. Value sends any character it does not recognise here,
    // hence the general message for a bad start.
    bool Number() {
        const char* start = _p;
        if (*_p == '-') ++_p;
        if (_p < _end && *_p == '0') {
            ++_p;
        } else if (_p < _end && *_p >= '1' && *_p <= '9') {
            while (_p < _end && Digit(*_p)) ++_p;
        } else {
            return Fail("invalid value");
        }
        if (_p < _end && *_p == '.') {
            ++_p;
            if (_p >= _end || !Digit(*_p)) return Fail("invalid number");
            while (_p < _end && Digit(*_p)) ++_p;
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p >= _end || !Digit(*_p)) return Fail("invalid number");
            while (_p < _end && Digit(*_p)) ++_p;
        }
        double d = 0;
        auto r = std::from_chars(start, _p, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small rounds to zero; too large is an error, as in the second reader.
            std::string digits(start, _p);
            // strtod needs a terminated string, hence the copy. It tells the two cases apart:
            // 1e-400 comes back as zero, 1e400 as infinity.
            d = std::strtod(digits.c_str(), nullptr);
            if (std::isinf(d)) return Fail("number out of range");
        } else if (r.ec != std::errc()) {
            return Fail("invalid number");
        }
        lua_pushnumber(_L, d);
        return true;
    }

    lua_State* _L;
    const char* _begin;
    const char* _p;
    const char* _end;
    int _depth = 0;
    std::string _error;
    std::string _scratch;
};

}  // namespace

bool JsonToLua::JsonDecode(lua_State* L, std::optional<std::string_view> text) {
    if (!text) {
        LuaTablePool::NewLuaEmptyTable(L);
        return true;
    }
    const int top = lua_gettop(L);
    LuaJsonReader reader(L, *text);
    if (!reader.ReadDocument()) {
        lua_settop(L, top);
        Debugger::LogWarning("JsonDecode: {0}", reader.error());
        lua_pushnil(L);
        return false;
    }
    // Leaves the root table as the only addition to the caller's stack.
    lua_settop(L, top + 1);
    return true;
}

bool JsonToLua::JsonDecodeNormal(lua_State* L, std::optional<std::string_view> text) {
    if (!text) {
        LuaTablePool::NewLuaEmptyTable(L);
        return true;
    }
    const int top = lua_gettop(L);
    try {
        // The callback runs during parsing, with the root at depth 0, so an overly deep text is
        // abandoned before its tree is complete. The exception ends in the same catch as a syntax
        // error. Returning true keeps the node in the document.
        json doc = json::parse(*text, [](int depth, json::parse_event_t, json&) {
            if (depth >= kMaxDepth)
                throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxDepth));
            return true;
        });
        LuaTablePool::NewLuaEmptyTable(L);
        // A scalar root sets no members: the call logs its type and the empty table stands as the
        // result.
        FastDataToLuaTable(L, doc, lua_gettop(L));
        return true;
    } catch (const std::exception& e) {
        lua_settop(L, top);
        Debugger::LogWarning("JsonDecodeNormal: {0}", e.what());
        lua_pushnil(L);
        return false;
    }
}

void JsonToLua::GetJsonDataObject(lua_State* L, const json& leaf) {
    switch (leaf.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            lua_pushnil(L);
            return;
        case json::value_t::boolean:
            lua_pushboolean(L, leaf.get<bool>());
            return;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            lua_pushnumber(L, leaf.get<double>());
            return;
        case json::value_t::string: {
            const auto& s = leaf.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        default:
            // Containers get an empty table without their members; JsonDataToLuaTable handles them
            // before it calls this function.
            LuaTablePool::NewLuaEmptyTable(L);
            return;
    }
}

void JsonToLua::JsonDataToLuaTable(lua_State* L, const json& node, int t) {
    // Makes a relative index absolute, because the pushes below would shift what it refers to.
    // With five values on the stack, -1 becomes 5.
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    if (!lua_checkstack(L, 3)) throw std::runtime_error("Lua stack exhausted");
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) {
            lua_pushlstring(L, k.data(), k.size());
            if (v.is_structured()) {
                LuaTablePool::NewLuaEmptyTable(L);
                JsonDataToLuaTable(L, v, lua_gettop(L));
            } else {
                GetJsonDataObject(L, v);
            }
            // Pops the key and value, so each member starts from the same stack height, and a
            // nested table is attached only once it has been filled.
            lua_rawset(L, t);
        }
    } else if (node.is_array()) {
        int i = 1;
        for (const auto& v : node) {
            if (v.is_structured()) {
                LuaTablePool::NewLuaEmptyTable(L);
                JsonDataToLuaTable(L, v, lua_gettop(L));
            } else {
                GetJsonDataObject(L, v);
            }
            lua_rawseti(L, t, i++);
        }
    }
}

std::optional<double> JsonToLua::TryParseNum(const json& value) {
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

// Pushes one value and returns true, or pushes nothing and returns false; the AddDataToTable
// overloads depend on this to keep the stack level. A container is filled through
// FastDataToLuaTable before it returns.
bool JsonToLua::PushValue(lua_State* L, const json& value, int depth) {
    if (value.is_null()) {
        lua_pushnil(L);
        return true;
    }
    if (value.is_structured()) {
        if (depth > kMaxDepth)
            throw std::runtime_error("JSON nested deeper than " + std::to_string(kMaxDepth));
        // Sizes the table in advance, so filling it need not rehash: a three-element array asks
        // for three array slots and no hash slots.
        lua_createtable(L, value.is_array() ? static_cast<int>(value.size()) : 0,
                        value.is_object() ? static_cast<int>(value.size()) : 0);
        FastDataToLuaTable(L, value, lua_gettop(L));
        return true;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
        return true;
    }
    if (value.is_boolean()) {
        lua_pushboolean(L, value.get<bool>());
        return true;
    }
    if (auto n = TryParseNum(value)) {
        lua_pushnumber(L, *n);
        return true;
    }
    // Reached by kinds with no Lua counterpart here, such as binary.
    Debugger::LogWarning("Type = {0}", value.type_name());
    return false;
}

void JsonToLua::AddDataToTable(lua_State* L, const json& value, int t, int key) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    // When nothing was pushed there is nothing to store or pop, and the key stays unset.
    if (PushValue(L, value, 0)) lua_rawseti(L, t, key);
}

void JsonToLua::AddDataToTable(lua_State* L, const json& value, int t, std::string_view key) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    // lua_rawset expects the key below the value, so the key goes first and has to be popped again
    // if no value follows.
    lua_pushlstring(L, key.data(), key.size());
    if (PushValue(L, value, 0))
        lua_rawset(L, t);
    else
        lua_pop(L, 1);
}

void JsonToLua::FastDataToLuaTable(lua_State* L, const json& value, int t) {
    t = t > 0 ? t : lua_gettop(L) + t + 1;
    // Every nesting level reserves its own slots, because the tables and keys of the outer levels
    // stay on the stack meanwhile. In JsonDecodeNormal the exception becomes a warning and nil.
    if (!lua_checkstack(L, 4)) throw std::runtime_error("Lua stack exhausted");
    if (value.is_array()) {
        int i = 1;
        for (const auto& v : value) AddDataToTable(L, v, t, i++);
    } else if (value.is_object()) {
        for (const auto& [k, v] : value.items()) AddDataToTable(L, v, t, k);
    } else {
        Debugger::LogWarning("Type = {0}", value.type_name());
    }
}

}  // namespace Kiv
