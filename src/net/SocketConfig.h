#pragma once
// The message schema that Lua gives as JSON: messages by decimal id with their argument types,
// and the structure types they refer to by position.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kiv {

struct SocketFunctionArgs {
    int32_t type = 0;
    int32_t class_index = -1;
};

struct SocketClassField {
    int32_t type = 0;
    int32_t class_index = -1;
    std::string field_name;
};

struct SocketClass {
    std::string class_name;
    std::vector<SocketClassField> field;
};

struct SocketFunction {
    std::string function_name;
    std::vector<SocketFunctionArgs> args;
};

// The reserved local message ids, never on the wire.
struct Protocal {
    static constexpr int32_t Connect = 101;
    static constexpr int32_t Exception = 102;
    static constexpr int32_t Disconnect = 103;
};

class SocketConfig {
public:
    static constexpr int32_t TYPE_INT = 0;
    static constexpr int32_t TYPE_STRING = 1;
    static constexpr int32_t TYPE_DOUBLE = 3;
    static constexpr int32_t TYPE_BUFF = 5;
    static constexpr int32_t ARRAY_VAR = 65536;
    // Structures nested deeper than this (through arrays of themselves) are refused.
    static constexpr int kMaxDepth = 64;

    std::map<std::string, SocketFunction> function_cfg;
    std::vector<SocketClass> class_cfg;

    SocketConfig() = default;
    SocketConfig(const SocketConfig& o) : function_cfg(o.function_cfg), class_cfg(o.class_cfg) {
        Reindex();
    }
    SocketConfig& operator=(const SocketConfig& o) {
        function_cfg = o.function_cfg;
        class_cfg = o.class_cfg;
        Reindex();
        return *this;
    }
    SocketConfig(SocketConfig&&) = default;
    SocketConfig& operator=(SocketConfig&&) = default;

    // Parses the schema text; throws std::runtime_error on bad JSON or shape, and on a class
    // that contains itself through single structure fields (it could never be encoded).
    static SocketConfig Parse(std::string_view json);
    // Adds "101" OnConnect, "102" OnException, "103" OnDisconnect; a schema that already has
    // one of them fails with a duplicate-key error.
    void AddReserved();

    const SocketFunction* Find(int32_t id) const;
    // The class of a class_index, or throws when it is outside class_cfg.
    const SocketClass& ClassAt(int32_t classIndex) const;

    static bool IsArray(int32_t type) { return type >= ARRAY_VAR; }
    static int32_t ElementType(int32_t type) { return type >= ARRAY_VAR ? type - ARRAY_VAR : type; }

    // Rebuilds the id index after function_cfg changed.
    void Reindex();

private:
    std::unordered_map<int32_t, const SocketFunction*> _byId;
};

}  // namespace Kiv
