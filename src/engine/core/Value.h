#pragma once
// A dynamic value: what template fields, registered fields and messages carry. Numbers keep
// integers apart from reals; vectors, colours and object references travel as themselves.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

// A reference to a node (component < 0) or a component of a node inside a template.
struct LocalRef {
    int node = -1;
    int component = -1;
    bool operator==(const LocalRef&) const = default;
};

class Value {
public:
    using Array = std::vector<Value>;
    using Storage =
        std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4,
                     Quaternion, Color, std::shared_ptr<Object>, LocalRef, Array>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : _v(v) {}
    Value(int v) : _v(int64_t{v}) {}
    Value(int64_t v) : _v(v) {}
    Value(float v) : _v(double{v}) {}
    Value(double v) : _v(v) {}
    Value(const char* v) : _v(std::string(v)) {}
    Value(std::string v) : _v(std::move(v)) {}
    Value(const Vector2& v) : _v(v) {}
    Value(const Vector3& v) : _v(v) {}
    Value(const Vector4& v) : _v(v) {}
    Value(const Quaternion& v) : _v(v) {}
    Value(const Color& v) : _v(v) {}
    Value(std::shared_ptr<Object> v) : _v(std::move(v)) {}
    Value(LocalRef v) : _v(v) {}
    Value(Array v) : _v(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(_v); }
    bool isBool() const { return std::holds_alternative<bool>(_v); }
    bool isInt() const { return std::holds_alternative<int64_t>(_v); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(_v); }
    bool isString() const { return std::holds_alternative<std::string>(_v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(_v); }
    bool isLocalRef() const { return std::holds_alternative<LocalRef>(_v); }
    bool isArray() const { return std::holds_alternative<Array>(_v); }

    // Lenient readers: numbers convert between int and real, bool accepts numbers.
    bool TryBool(bool& out) const;
    bool TryInt(int64_t& out) const;
    bool TryDouble(double& out) const;
    const std::string* AsString() const { return std::get_if<std::string>(&_v); }
    const Array* AsArray() const { return std::get_if<Array>(&_v); }
    Array* AsArray() { return std::get_if<Array>(&_v); }
    // The referenced object (null for null values and for destroyed objects).
    std::shared_ptr<Object> AsObject() const;
    const LocalRef* AsLocalRef() const { return std::get_if<LocalRef>(&_v); }

    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&_v);
    }
    const Storage& storage() const { return _v; }

    // Short text for logs ("3", "\"x\"", "(1, 2, 3)", "Engine.GameObject#12").
    std::string ToString() const;

    bool operator==(const Value& o) const { return _v == o._v; }

private:
    Storage _v;
};

}  // namespace Engine
