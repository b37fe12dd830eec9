#pragma once
// Every engine and client type by its full, namespace-qualified name ("Kiv.B3.Base.Building"):
// its factory (components), its base, its fields by name (read and written as Value, which is
// how templates set them and Lua sees them) and the message handlers SendMessage can reach.
//
//   TypeRegistry::Get().Register<LoginView, Behaviour>("Kiv.LoginView")
//       .Field("speed", &LoginView::speed)
//       .Property("title", &LoginView::title, &LoginView::set_title)
//       .Message("SetQuality", &LoginView::SetQuality);
//
// Types never registered still get a name (from the C++ type, "::" written as ".").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Value.h"

namespace Engine {

// Conversion between C++ field types and Value. From answers false on a type mismatch.
template <class T, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static Value To(bool v) { return v; }
    static bool From(const Value& v, bool& out) { return v.TryBool(out); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Value To(T v) { return static_cast<int64_t>(v); }
    static bool From(const Value& v, T& out) {
        int64_t i;
        if (!v.TryInt(i)) return false;
        out = static_cast<T>(i);
        return true;
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Value To(T v) { return static_cast<int64_t>(v); }
    static bool From(const Value& v, T& out) {
        int64_t i;
        if (!v.TryInt(i)) return false;
        out = static_cast<T>(i);
        return true;
    }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Value To(T v) { return static_cast<double>(v); }
    static bool From(const Value& v, T& out) {
        double d;
        if (!v.TryDouble(d)) return false;
        out = static_cast<T>(d);
        return true;
    }
};

template <>
struct ValueTraits<std::string> {
    static Value To(const std::string& v) { return v; }
    static bool From(const Value& v, std::string& out) {
        if (auto s = v.AsString()) return out = *s, true;
        return false;
    }
};

// Vectors, quaternions and colours also read from arrays of numbers ([x, y, z], [r, g, b, a]).
bool ReadFloats(const Value& v, float* out, size_t minCount, size_t maxCount);

template <>
struct ValueTraits<Vector2> {
    static Value To(const Vector2& v) { return v; }
    static bool From(const Value& v, Vector2& out);
};
template <>
struct ValueTraits<Vector3> {
    static Value To(const Vector3& v) { return v; }
    static bool From(const Value& v, Vector3& out);
};
template <>
struct ValueTraits<Vector4> {
    static Value To(const Vector4& v) { return v; }
    static bool From(const Value& v, Vector4& out);
};
template <>
struct ValueTraits<Quaternion> {
    static Value To(const Quaternion& v) { return v; }
    // Arrays of 3 are Euler angles in degrees, arrays of 4 are x, y, z, w.
    static bool From(const Value& v, Quaternion& out);
};
template <>
struct ValueTraits<Color> {
    static Value To(const Color& v) { return v; }
    // Also "#RRGGBB(AA)" texts.
    static bool From(const Value& v, Color& out);
};

// Object references. A GameObject given for a component field means its component of that
// type; a component given for a GameObject field means its GameObject.
std::shared_ptr<Object> AdaptReference(const std::shared_ptr<Object>& obj, bool wantGameObject,
                                       Component* (*findComponent)(GameObject*));

template <class U>
struct ValueTraits<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Object, U>>> {
    static Value To(const std::shared_ptr<U>& v) {
        if (!v || v->IsDestroyed()) return {};
        return std::static_pointer_cast<Object>(v);
    }
    static bool From(const Value& v, std::shared_ptr<U>& out) {
        if (v.isNull()) return out = nullptr, true;
        if (!v.isObject()) return false;
        auto obj = v.AsObject();
        if (!obj) return out = nullptr, true;
        if constexpr (std::is_base_of_v<Component, U>) {
            obj = AdaptReference(obj, false, [](GameObject* go) -> Component* {
                auto c = go->GetComponent<U>();
                return c.get();
            });
        } else if constexpr (std::is_same_v<U, GameObject>) {
            obj = AdaptReference(obj, true, nullptr);
        }
        auto typed = std::dynamic_pointer_cast<U>(obj);
        if (obj && !typed) return false;
        out = typed;
        return true;
    }
};

template <class U>
struct ValueTraits<WeakRef<U>> {
    static Value To(const WeakRef<U>& v) { return ValueTraits<std::shared_ptr<U>>::To(v.lock()); }
    static bool From(const Value& v, WeakRef<U>& out) {
        std::shared_ptr<U> s;
        if (!ValueTraits<std::shared_ptr<U>>::From(v, s)) return false;
        out = WeakRef<U>(s);
        return true;
    }
};

template <class E>
struct ValueTraits<std::vector<E>> {
    static Value To(const std::vector<E>& v) {
        Value::Array a;
        a.reserve(v.size());
        for (const auto& e : v) a.push_back(ValueTraits<E>::To(e));
        return a;
    }
    static bool From(const Value& v, std::vector<E>& out) {
        if (v.isNull()) return out.clear(), true;
        auto a = v.AsArray();
        if (!a) return false;
        std::vector<E> tmp;
        tmp.reserve(a->size());
        for (const auto& e : *a) {
            E x{};
            if (!ValueTraits<E>::From(e, x)) return false;
            tmp.push_back(std::move(x));
        }
        out = std::move(tmp);
        return true;
    }
};

template <>
struct ValueTraits<Value> {
    static Value To(const Value& v) { return v; }
    static bool From(const Value& v, Value& out) { return out = v, true; }
};

struct FieldInfo {
    std::string name;
    std::function<Value(const Object&)> get;
    // False when the value does not fit the field (the field is left unchanged).
    std::function<bool(Object&, const Value&)> set;
};

struct TypeInfo {
    std::string fullName;   // "Kiv.B3.Base.Building"
    std::string shortName;  // "Building"
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::shared_ptr<Component>()> factory;  // components only
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Object&, const Value&)>, std::less<>> messages;

    // This type or one it derives from (by registered bases).
    bool IsA(std::string_view name) const;
    // Own fields first, then the bases'.
    const FieldInfo* FindField(std::string_view name) const;
    std::vector<const FieldInfo*> AllFields() const;
    const std::function<void(Object&, const Value&)>* FindMessage(std::string_view name) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        _info.fields.push_back({std::move(name),
                                [member](const Object& o) {
                                    return ValueTraits<M>::To(static_cast<const T&>(o).*member);
                                },
                                [member](Object& o, const Value& v) {
                                    M tmp{};
                                    if (!ValueTraits<M>::From(v, tmp)) return false;
                                    static_cast<T&>(o).*member = std::move(tmp);
                                    return true;
                                }});
        return *this;
    }

    template <class G, class S>
    TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        using M = std::remove_cvref_t<G>;
        _info.fields.push_back({std::move(name),
                                [getter](const Object& o) {
                                    return ValueTraits<M>::To((static_cast<const T&>(o).*getter)());
                                },
                                [setter](Object& o, const Value& v) {
                                    M tmp{};
                                    if (!ValueTraits<M>::From(v, tmp)) return false;
                                    (static_cast<T&>(o).*setter)(std::move(tmp));
                                    return true;
                                }});
        return *this;
    }

    TypeBuilder& Message(std::string name, void (T::*fn)()) {
        _info.messages[std::move(name)] = [fn](Object& o, const Value&) {
            (static_cast<T&>(o).*fn)();
        };
        return *this;
    }

    template <class A>
    TypeBuilder& Message(std::string name, void (T::*fn)(A)) {
        using M = std::remove_cvref_t<A>;
        std::string label = name;
        _info.messages[std::move(name)] = [fn, label](Object& o, const Value& v) {
            M arg{};
            if (!ValueTraits<M>::From(v, arg) && !v.isNull()) {
                throw std::invalid_argument("message " + label + ": argument " + v.ToString() +
                                            " does not fit");
            }
            (static_cast<T&>(o).*fn)(arg);
        };
        return *this;
    }

    const TypeInfo& info() const { return _info; }

private:
    TypeInfo& _info;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    // Registers (or extends) T under fullName; Base is a registered base type or void.
    template <class T, class Base = void>
    TypeBuilder<T> Register(std::string fullName) {
        const TypeInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base of T");
            base = &InfoOf(typeid(Base));
        }
        std::function<std::shared_ptr<Component>()> factory;
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>) {
            factory = [] { return std::make_shared<T>(); };
        }
        return TypeBuilder<T>(Add(typeid(T), std::move(fullName), base, std::move(factory)));
    }

    // Info for a C++ type; made up (name from the C++ type) when never registered.
    const TypeInfo& InfoOf(const std::type_info& type);
    template <class T>
    const TypeInfo& InfoOf() {
        return InfoOf(typeid(T));
    }
    // By full name, or by short name when that is unique; null when unknown.
    const TypeInfo* Find(std::string_view name) const;
    // A new component of the named type, or null (unknown name or not a component).
    std::shared_ptr<Component> Create(std::string_view name) const;
    // Keeps a factory for a component type that was never registered (AddComponent<T> does).
    void EnsureFactory(const std::type_info& type,
                       std::function<std::shared_ptr<Component>()> make);

    static std::string NameFromCpp(const std::type_info& type);

private:
    TypeRegistry();
    TypeInfo& Add(const std::type_info& type, std::string fullName, const TypeInfo* base,
                  std::function<std::shared_ptr<Component>()> factory);

    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> _byType;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::string, std::vector<TypeInfo*>> _byShortName;
};

}  // namespace Engine
