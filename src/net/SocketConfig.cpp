/*
 * Turns the schema's JSON text into a message table and a class table, then answers lookups by
 * message id and by class position. Parse checks the shape of each entry, fills both tables, walks
 * the classes to refuse endless nesting, and ends with Reindex. Reindex builds the id map, whose
 * values point into function_cfg. Code that adds or removes messages must therefore call Reindex
 * before the next Find, as AddReserved does.
 */
#include "net/SocketConfig.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Kiv {

namespace {

using Json = nlohmann::json;

// A missing field and an explicit null both give the fallback. A number written as 3.0 is stored
// by the JSON library as floating point, so it is refused here.
int32_t IntField(const Json& o, const char* key, int32_t fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("schema: \"") + key + "\" is not an integer");
    // Reading 64 bits first lets the range check see a value such as 2147483648, which a direct
    // narrowing would turn negative.
    int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX)
        throw std::runtime_error(std::string("schema: \"") + key + "\" is out of range");
    return int32_t(v);
}

std::string TextField(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    if (!it->is_string())
        throw std::runtime_error(std::string("schema: \"") + key + "\" is not a string");
    return it->get<std::string>();
}

// Returns a pointer into the parsed tree, so it is usable only while the root lives. Null stands
// for a missing or null field, which callers treat like an empty array.
const Json* ArrayField(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    if (!it->is_array())
        throw std::runtime_error(std::string("schema: \"") + key + "\" is not an array");
    return &*it;
}

}  // namespace

SocketConfig SocketConfig::Parse(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // The library's exception is rewrapped so that callers get bad JSON and bad shape as the
        // same type.
        throw std::runtime_error(std::string("schema: ") + e.what());
    }
    if (!root.is_object()) throw std::runtime_error("schema: the root is not an object");
    SocketConfig cfg;
    if (auto it = root.find("function_cfg"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) throw std::runtime_error("schema: \"function_cfg\" is not an object");
        for (auto& [key, value] : it->items()) {
            if (!value.is_object())
                throw std::runtime_error("schema: message " + key + " is not an object");
            SocketFunction fn;
            fn.function_name = TextField(value, "function_name");
            if (const Json* args = ArrayField(value, "args")) {
                for (const Json& a : *args) {
                    if (!a.is_object()) throw std::runtime_error("schema: bad argument in " + key);
                    // An argument given as {} becomes type 0, TYPE_INT, with class_index -1,
                    // meaning no class.
                    fn.args.push_back({IntField(a, "type", 0), IntField(a, "class_index", -1)});
                }
            }
            // The key is kept as text even when it is not a number. Such a message stays in
            // function_cfg, but Reindex leaves it out and Find cannot reach it.
            cfg.function_cfg[key] = std::move(fn);
        }
    }
    if (const Json* classes = ArrayField(root, "class_cfg")) {
        for (const Json& c : *classes) {
            if (!c.is_object()) throw std::runtime_error("schema: bad class entry");
            SocketClass cls;
            cls.class_name = TextField(c, "class_name");
            if (const Json* fields = ArrayField(c, "field")) {
                for (const Json& f : *fields) {
                    if (!f.is_object())
                        throw std::runtime_error("schema: bad field in " + cls.class_name);
                    cls.field.push_back({IntField(f, "type", 0), IntField(f, "class_index", -1),
                                         TextField(f, "field_name")});
                }
            }
            // A class_index is a position in this vector, so entries must keep the order of the
            // JSON array and none may be skipped.
            cfg.class_cfg.push_back(std::move(cls));
        }
    }
    // A class reaching itself through single (not array) structure fields has no finite
    // encoding: packing or unpacking it would never end.
    size_t n = cfg.class_cfg.size();
    std::vector<int> mark(n, 0);  // 0 unseen, 1 on the path, 2 done
    // Depth-first search with its own stack, so a long chain of classes does not deepen the call
    // stack. Each pair is a class and the next of its fields to look at.
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t start = 0; start < n; ++start) {
        if (mark[start]) continue;
        stack.push_back({start, 0});
        mark[start] = 1;
        while (!stack.empty()) {
            auto& [cls, at] = stack.back();
            const auto& fields = cfg.class_cfg[cls].field;
            if (at == fields.size()) {
                mark[cls] = 2;
                stack.pop_back();
                continue;
            }
            // The field position advances before any push, because push_back may reallocate the
            // stack and invalidate both cls and at.
            const SocketClassField& f = fields[at++];
            // Array fields are skipped since an empty array ends the nesting. An index past the
            // table is let through here and throws in ClassAt when it is used.
            if (f.class_index < 0 || IsArray(f.type) || size_t(f.class_index) >= n) continue;
            size_t next = size_t(f.class_index);
            // Mark 1 means the class is still open on the current path. If class 0 holds class 1
            // and class 1 holds class 0, the walk goes 0, 1, then meets 0 with mark 1 and throws.
            // A class with mark 2 is merely shared and is fine.
            if (mark[next] == 1)
                throw std::runtime_error("schema: class " + cfg.class_cfg[next].class_name +
                                         " contains itself");
            if (mark[next] == 0) {
                mark[next] = 1;
                stack.push_back({next, 0});
            }
        }
    }
    cfg.Reindex();
    return cfg;
}

void SocketConfig::AddReserved() {
    const char* names[3] = {"OnConnect", "OnException", "OnDisconnect"};
    for (int i = 0; i < 3; ++i) {
        std::string key = std::to_string(Protocal::Connect + i);
        // Because the keys are added here, a second call on the same config throws at "101".
        if (function_cfg.count(key))
            throw std::runtime_error("An item with the same key has already been added. Key: " +
                                     key);
        SocketFunction fn;
        fn.function_name = names[i];
        fn.args.push_back({TYPE_STRING, -1});
        function_cfg[key] = std::move(fn);
    }
    Reindex();
}

// The stored addresses are those of std::map nodes: they survive inserting other messages and
// moving the config, but not erasing the message. Copying needs a new index, or it would point
// into the source.
void SocketConfig::Reindex() {
    _byId.clear();
    for (const auto& [key, fn] : function_cfg) {
        int32_t id = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        // Only the id's own decimal text can match: "007" or "+7" never do.
        if (ec == std::errc() && end == key.data() + key.size() && std::to_string(id) == key)
            _byId[id] = &fn;
    }
}

const SocketFunction* SocketConfig::Find(int32_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

const SocketClass& SocketConfig::ClassAt(int32_t classIndex) const {
    if (classIndex < 0 || size_t(classIndex) >= class_cfg.size())
        throw std::out_of_range("class_index " + std::to_string(classIndex) +
                                " is outside class_cfg");
    return class_cfg[size_t(classIndex)];
}

}  // namespace Kiv
