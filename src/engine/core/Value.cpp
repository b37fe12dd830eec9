/*
 * Reads and prints the variant behind a dynamic value. The Try readers probe the stored
 * alternative, write the out argument on success, and otherwise return false with it untouched, so
 * a caller can preset a default. Text conversion visits the variant and recurses through arrays.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <sstream>

namespace Engine {

bool Value::TryBool(bool& out) const {
    if (auto b = std::get_if<bool>(&_v)) return out = *b, true;
    if (auto i = std::get_if<int64_t>(&_v)) return out = *i != 0, true;
    // NaN compares unequal to 0.0, so it reads as true.
    if (auto d = std::get_if<double>(&_v)) return out = *d != 0.0, true;
    return false;
}

bool Value::TryInt(int64_t& out) const {
    if (auto i = std::get_if<int64_t>(&_v)) return out = *i, true;
    if (auto d = std::get_if<double>(&_v)) {
        // NaN and the infinities have no integer form. Finite reals lose their fraction towards
        // zero: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(*d)) return false;
        out = static_cast<int64_t>(*d);
        return true;
    }
    if (auto b = std::get_if<bool>(&_v)) return out = *b ? 1 : 0, true;
    return false;
}

// Unlike TryInt, this refuses a bool. Integers beyond 2^53 in size may be rounded.
bool Value::TryDouble(double& out) const {
    if (auto d = std::get_if<double>(&_v)) return out = *d, true;
    if (auto i = std::get_if<int64_t>(&_v)) return out = static_cast<double>(*i), true;
    return false;
}

std::shared_ptr<Object> Value::AsObject() const {
    auto p = std::get_if<std::shared_ptr<Object>>(&_v);
    // The pointer can be set while its object is already destroyed, so both are tested.
    if (!p || !*p || (*p)->IsDestroyed()) return nullptr;
    return *p;
}

std::string Value::ToString() const {
    std::ostringstream os;
    struct Visitor {
        std::ostringstream& os;
        void operator()(std::monostate) { os << "null"; }
        void operator()(bool b) { os << (b ? "true" : "false"); }
        void operator()(int64_t i) { os << i; }
        // Default stream formatting keeps six significant digits: 3.0 prints as 3, just like the
        // integer.
        void operator()(double d) { os << d; }
        // Quotes tell the string "3" from the number 3; quotes inside the text are not escaped.
        void operator()(const std::string& s) { os << '"' << s << '"'; }
        void operator()(const Vector2& v) { os << '(' << v.x << ", " << v.y << ')'; }
        void operator()(const Vector3& v) { os << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
        void operator()(const Vector4& v) {
            os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
        }
        void operator()(const Quaternion& q) {
            os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
        }
        void operator()(const Color& c) {
            os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
        }
        void operator()(const std::shared_ptr<Object>& o) {
            if (!o) {
                os << "null";
            } else {
                os << o->TypeName() << '#' << o->GetInstanceID();
            }
        }
        void operator()(const LocalRef& r) { os << "ref(" << r.node << ", " << r.component << ')'; }
        void operator()(const Array& a) {
            os << '[';
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) os << ", ";
                os << a[i].ToString();
            }
            os << ']';
        }
    };
    std::visit(Visitor{os}, _v);
    return os.str();
}

}  // namespace Engine
