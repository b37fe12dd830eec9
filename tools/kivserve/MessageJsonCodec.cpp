/*
 * Translates between JSON arguments and the binary message body by walking the schema entry of the
 * message id. Both directions recurse the same way: a value is an array, a structure or a base
 * type, and a structure's fields are values again. The format carries no type tags, so Encode and
 * Decode must visit arguments and fields in the same schema order. Encoding fills gaps with
 * defaults, while decoding throws when the bytes run out.
 */
#include "kivserve/MessageJsonCodec.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace KivServe {

using Kiv::SocketConfig;
using Json = nlohmann::json;

namespace {

// Appends to a growing buffer. Byte order differs by type: integers go out lowest byte first,
// doubles highest byte first, and In mirrors both. Int(258) gives 02 01 00 00, while Double(1.0)
// gives 3F F0 and six zero bytes.
struct Out {
    std::vector<uint8_t> bytes;
    void Int(int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    void Double(double v) {
        uint64_t b = std::bit_cast<uint64_t>(v);
        for (int i = 7; i >= 0; --i) bytes.push_back(uint8_t(b >> (8 * i)));
    }
    // The prefix counts bytes, not characters, and no terminator follows.
    void Text(const std::string& s) {
        Int(int32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

void EncodeValue(const SocketConfig& cfg, int32_t type, int32_t classIndex, const Json& v, Out& out,
                 int depth);

// Writes every schema field even when the JSON lacks it, since the reader has no other way to stay
// aligned. An object is matched by field name and an array by position; keys that the schema does
// not know are ignored.
void EncodeStruct(const SocketConfig& cfg, int32_t classIndex, const Json& v, Out& out, int depth) {
    if (depth > SocketConfig::kMaxDepth) throw std::runtime_error("structure nested too deep");
    const auto& cls = cfg.ClassAt(classIndex);
    for (size_t k = 0; k < cls.field.size(); ++k) {
        const auto& f = cls.field[k];
        // Stays null when the field is absent, which ends up as 0, an empty text, an empty array
        // or a structure of such defaults.
        Json fv;
        if (v.is_array() && k < v.size())
            fv = v[k];
        else if (v.is_object() && v.contains(f.field_name))
            fv = v[f.field_name];
        EncodeValue(cfg, f.type, f.class_index, fv, out, depth + 1);
    }
}

void EncodeBase(int32_t type, const Json& v, Out& out) {
    switch (type) {
        case SocketConfig::TYPE_INT:
            // Rounds instead of truncating; in the default rounding mode halves go to the even
            // neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
            out.Int(v.is_number() ? int32_t(std::nearbyint(v.get<double>())) : 0);
            break;
        case SocketConfig::TYPE_STRING:
        case SocketConfig::TYPE_BUFF:
            out.Text(v.is_string() ? v.get<std::string>() : "");
            break;
        case SocketConfig::TYPE_DOUBLE:
            out.Double(v.is_number() ? v.get<double>() : 0.0);
            break;
        default:
            throw std::runtime_error("unsupported type " + std::to_string(type));
    }
}

void EncodeValue(const SocketConfig& cfg, int32_t type, int32_t classIndex, const Json& v, Out& out,
                 int depth) {
    bool array = SocketConfig::IsArray(type);
    if (array) {
        // Anything but a JSON array counts as an empty list and is written as a bare count of 0.
        Json list = v.is_array() ? v : Json::array();
        out.Int(int32_t(list.size()));
        for (const Json& e : list) {
            if (classIndex >= 0)
                EncodeStruct(cfg, classIndex, e, out, depth + 1);
            else
                EncodeBase(SocketConfig::ElementType(type), e, out);
        }
    } else if (classIndex >= 0) {
        // Depth stays the same here because EncodeStruct adds one for its fields. Array elements
        // add one of their own, so a structure array inside a top-level structure has its elements
        // at depth 2. DecodeValue counts alike, so both directions reach the limit together.
        EncodeStruct(cfg, classIndex, v, out, depth);
    } else {
        EncodeBase(type, v, out);
    }
}

// A cursor over bytes it does not own; the data must outlive it. It keeps at <= n, and each read
// checks with Need before it touches memory.
struct In {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    void Need(size_t k) const {
        // Compares with the remaining length rather than adding k to at, so a huge k cannot wrap
        // around.
        if (k > n - at) throw std::runtime_error("truncated message");
    }
    int32_t Int() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(p[at + size_t(i)]) << (8 * i);
        at += 4;
        return int32_t(v);
    }
    double Double() {
        Need(8);
        uint64_t b = 0;
        for (int i = 0; i < 8; ++i) b = b << 8 | p[at + size_t(i)];
        at += 8;
        return std::bit_cast<double>(b);
    }
    std::string Text() {
        int32_t len = Int();
        if (len < 0) throw std::runtime_error("negative count");
        Need(size_t(len));
        std::string s(reinterpret_cast<const char*>(p + at), size_t(len));
        at += size_t(len);
        // Bytes are taken as they are, so a TYPE_BUFF value may not be valid UTF-8, and a default
        // dump() of it would throw.
        return s;
    }
    size_t Count() {
        int32_t c = Int();
        // Bounds the count by the bytes left before a list is built: with 10 bytes remaining, 11
        // elements are refused at once, while 10 pass and then depend on the check of each read.
        if (c < 0 || size_t(c) > n - at) throw std::runtime_error("bad count");
        return size_t(c);
    }
};

Json DecodeValue(const SocketConfig& cfg, int32_t type, int32_t classIndex, In& in, int depth);

Json DecodeStruct(const SocketConfig& cfg, int32_t classIndex, In& in, int depth) {
    if (depth > SocketConfig::kMaxDepth) throw std::runtime_error("structure nested too deep");
    const auto& cls = cfg.ClassAt(classIndex);
    Json o = Json::object();
    for (const auto& f : cls.field)
        o[f.field_name] = DecodeValue(cfg, f.type, f.class_index, in, depth + 1);
    return o;
}

Json DecodeBase(int32_t type, In& in) {
    switch (type) {
        case SocketConfig::TYPE_INT:
            return in.Int();
        case SocketConfig::TYPE_STRING:
        case SocketConfig::TYPE_BUFF:
            return in.Text();
        case SocketConfig::TYPE_DOUBLE:
            return in.Double();
        default:
            return nullptr;
    }
}

Json DecodeValue(const SocketConfig& cfg, int32_t type, int32_t classIndex, In& in, int depth) {
    if (SocketConfig::IsArray(type)) {
        size_t count = in.Count();
        Json list = Json::array();
        for (size_t j = 0; j < count; ++j)
            list.push_back(classIndex >= 0 ? DecodeStruct(cfg, classIndex, in, depth + 1)
                                           : DecodeBase(SocketConfig::ElementType(type), in));
        return list;
    }
    if (classIndex >= 0) return DecodeStruct(cfg, classIndex, in, depth);
    return DecodeBase(type, in);
}

}  // namespace

std::vector<uint8_t> MessageJsonCodec::Encode(const SocketConfig& cfg, int32_t id,
                                              const Json& args) {
    const auto* fn = cfg.Find(id);
    if (!fn) throw std::runtime_error("no schema entry for message " + std::to_string(id));
    Out out;
    out.Int(id);
    for (size_t i = 0; i < fn->args.size(); ++i) {
        // Missing trailing arguments become null and surplus ones are ignored: for a schema of two
        // integers, [5] sends the id, 5 and 0.
        Json v = args.is_array() && i < args.size() ? args[i] : Json();
        EncodeValue(cfg, fn->args[i].type, fn->args[i].class_index, v, out, 0);
    }
    return out.bytes;
}

Json MessageJsonCodec::Decode(const SocketConfig& cfg, const uint8_t* data, size_t length,
                              int32_t& id) {
    In in{data, length};
    // Set before the schema lookup, so the caller knows the id even when the lookup throws.
    id = in.Int();
    const auto* fn = cfg.Find(id);
    if (!fn) throw std::runtime_error("receive unknown packet:" + std::to_string(id));
    Json args = Json::array();
    for (const auto& a : fn->args) args.push_back(DecodeValue(cfg, a.type, a.class_index, in, 0));
    return args;
}

}  // namespace KivServe
