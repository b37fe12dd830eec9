/*
 * Converts Values to engine types and holds the table through which types are found by name. The
 * conversions try the exact type first, then related types, then arrays of numbers through
 * ReadFloats. Each C++ type has one TypeInfo, owned by _byType at a fixed address; the name maps
 * and the base links point to it. Field, message and IsA lookups climb the base links from the
 * most derived type upwards.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/CurveValue.h"
#include "engine/core/Transform.h"

namespace Engine {

// Entries beyond the array's length are left alone, so callers preset their defaults in out. A
// failure midway leaves out partly written, which is why callers read into a local array first.
bool ReadFloats(const Value& v, float* out, size_t minCount, size_t maxCount) {
    auto a = v.AsArray();
    if (!a || a->size() < minCount || a->size() > maxCount) return false;
    for (size_t i = 0; i < a->size(); ++i) {
        double d;
        if (!(*a)[i].TryDouble(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// The comma expression assigns and then returns true. A Vector3 is accepted with its z dropped.
bool ValueTraits<Vector2>::From(const Value& v, Vector2& out) {
    if (auto p = v.get_if<Vector2>()) return out = *p, true;
    if (auto p = v.get_if<Vector3>()) return out = Vector2(p->x, p->y), true;
    float f[2];
    if (!ReadFloats(v, f, 2, 2)) return false;
    out = Vector2(f[0], f[1]);
    return true;
}

bool ValueTraits<Vector3>::From(const Value& v, Vector3& out) {
    if (auto p = v.get_if<Vector3>()) return out = *p, true;
    if (auto p = v.get_if<Vector2>()) return out = Vector3(p->x, p->y, 0), true;
    // A missing z stays 0, so [1, 2] reads as (1, 2, 0).
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, f, 2, 3)) return false;
    out = Vector3(f[0], f[1], f[2]);
    return true;
}

bool ValueTraits<Vector4>::From(const Value& v, Vector4& out) {
    if (auto p = v.get_if<Vector4>()) return out = *p, true;
    float f[4] = {0, 0, 0, 0};
    if (!ReadFloats(v, f, 2, 4)) return false;
    out = Vector4(f[0], f[1], f[2], f[3]);
    return true;
}

bool ValueTraits<Quaternion>::From(const Value& v, Quaternion& out) {
    if (auto p = v.get_if<Quaternion>()) return out = *p, true;
    if (auto p = v.get_if<Vector3>()) return out = Quaternion::Euler(*p), true;
    float f[4];
    auto a = v.AsArray();
    if (a && a->size() == 3 && ReadFloats(v, f, 3, 3)) {
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    if (!ReadFloats(v, f, 4, 4)) return false;
    // Four given numbers need not have unit length, so they are normalized: (0, 0, 0, 2) becomes
    // (0, 0, 0, 1).
    out = Quaternion(f[0], f[1], f[2], f[3]).normalized();
    return true;
}

bool ValueTraits<Color>::From(const Value& v, Color& out) {
    if (auto p = v.get_if<Color>()) return out = *p, true;
    // For a text the parser's answer is final; the array form is not tried.
    if (auto s = v.AsString()) return Color::TryParseHtml(*s, out);
    // Alpha starts at 1, so [1, 0, 0] is an opaque red.
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(v, f, 3, 4)) return false;
    out = Color(f[0], f[1], f[2], f[3]);
    return true;
}

// Writes each key as [time, value, inTangent, outTangent], the layout From reads back.
Value ValueTraits<AnimationCurve>::To(const AnimationCurve& v) {
    Value::Array keys;
    for (const Keyframe& k : v.keys())
        keys.push_back(Value::Array{static_cast<double>(k.time), static_cast<double>(k.value),
                                    static_cast<double>(k.inTangent),
                                    static_cast<double>(k.outTangent)});
    return keys;
}

// Null resets the curve to an empty one. Tangents may be left out and are then 0, as in [[0, 0],
// [1, 1]]. The keys are gathered apart, so one bad key leaves out unchanged.
bool ValueTraits<AnimationCurve>::From(const Value& v, AnimationCurve& out) {
    if (v.isNull()) return out = AnimationCurve(), true;
    auto a = v.AsArray();
    if (!a) return false;
    std::vector<Keyframe> keys;
    for (const auto& e : *a) {
        float f[4] = {0, 0, 0, 0};
        if (!ReadFloats(e, f, 2, 4)) return false;
        keys.emplace_back(f[0], f[1], f[2], f[3]);
    }
    out.set_keys(std::move(keys));
    return true;
}

// With wantGameObject set, findComponent is not used and may be null. Objects of other kinds, and
// null, pass through unchanged for the caller's cast to judge. A GameObject without the wanted
// component gives null, which the shared_ptr conversion stores as an empty reference and not as a
// mismatch.
std::shared_ptr<Object> AdaptReference(const std::shared_ptr<Object>& obj, bool wantGameObject,
                                       Component* (*findComponent)(GameObject*)) {
    if (wantGameObject) {
        if (auto c = std::dynamic_pointer_cast<Component>(obj)) {
            GameObject* go = c->gameObject();
            return go ? go->shared() : nullptr;
        }
        return obj;
    }
    if (auto go = std::dynamic_pointer_cast<GameObject>(obj)) {
        Component* c = findComponent(go.get());
        return c ? c->shared_from_this() : nullptr;
    }
    return obj;
}

// Short names match too, so types from different namespaces that share a short name both answer
// true to it.
bool TypeInfo::IsA(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t->fullName == name || t->shortName == name) return true;
    }
    return false;
}

// The most derived type wins, so a field there hides one of the same name in a base. The pointer
// leads into the fields vector and can dangle once another field is added to that type.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            // Keeps the first field of each name, the same one FindField would return.
            bool shadowed = false;
            for (auto* o : out) shadowed = shadowed || o->name == f.name;
            if (!shadowed) out.push_back(&f);
        }
    }
    return out;
}

const std::function<void(Object&, const Value&)>* TypeInfo::FindMessage(
    std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->messages.find(name);
        if (it != t->messages.end()) return &it->second;
    }
    return nullptr;
}

// Turns "Kiv::B3::Building" into "Kiv.B3.Building". If demangling fails, the raw compiler name is
// used. The demangled buffer comes from malloc, so it must be released with free, which also
// accepts null.
std::string TypeRegistry::NameFromCpp(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

namespace {
std::string ShortOf(const std::string& full) {
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}
}  // namespace

// The registry is never deleted, so destructors of static objects can still use it at exit.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry* registry = new TypeRegistry();
    return *registry;
}

// Runs while the static in Get is being initialized, so it must call its own Register and never
// Get, which would enter that initialization again.
TypeRegistry::TypeRegistry() {
    Register<Object>("Engine.Object");
    Register<Component, Object>("Engine.Component");
    Register<Behaviour, Component>("Engine.Behaviour")
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled);
    Register<Transform, Component>("Engine.Transform");
    Register<GameObject, Object>("Engine.GameObject");
}

// Finds or creates the entry for a C++ type. Renaming an existing entry first drops its old names,
// but the TypeInfo stays where it is, so base links from derived types remain valid.
TypeInfo& TypeRegistry::Add(const std::type_info& type, std::string fullName, const TypeInfo* base,
                            std::function<std::shared_ptr<Component>()> factory) {
    auto& slot = _byType[std::type_index(type)];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->type = std::type_index(type);
    } else if (slot->fullName != fullName) {
        _byName.erase(slot->fullName);
        auto& shorts = _byShortName[slot->shortName];
        std::erase(shorts, slot.get());
    }
    TypeInfo* info = slot.get();
    if (info->fullName != fullName) {
        info->fullName = std::move(fullName);
        info->shortName = ShortOf(info->fullName);
        _byName[info->fullName] = info;
        _byShortName[info->shortName].push_back(info);
    }
    // A null base or factory keeps what was set before, so a later call can fill in an entry
    // without wiping it.
    if (base) info->base = base;
    if (factory) info->factory = std::move(factory);
    return *info;
}

// A miss adds an entry, so even a lookup can change the registry. A later Register of the same
// type reuses that entry under its given name.
const TypeInfo& TypeRegistry::InfoOf(const std::type_info& type) {
    auto it = _byType.find(std::type_index(type));
    if (it != _byType.end()) return *it->second;
    return Add(type, NameFromCpp(type), nullptr, nullptr);
}

// With "Kiv.A.Door" and "Kiv.B.Door" registered, "Door" finds neither. A short-name list may also
// be empty after a rename, which the size test treats as unknown.
const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    if (it != _byName.end()) return it->second;
    auto s = _byShortName.find(std::string(name));
    if (s != _byShortName.end() && s->second.size() == 1) return s->second.front();
    return nullptr;
}

std::shared_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    // Abstract components and those without a default constructor have no factory from Register,
    // so they give null as well.
    if (!info || !info->factory) return nullptr;
    return info->factory();
}

// An existing factory is kept. The const_cast is sound because the TypeInfo objects owned by
// _byType are not const themselves.
void TypeRegistry::EnsureFactory(const std::type_info& type,
                                 std::function<std::shared_ptr<Component>()> make) {
    auto it = _byType.find(std::type_index(type));
    if (it != _byType.end() && it->second->factory) return;
    TypeInfo& info = const_cast<TypeInfo&>(InfoOf(type));
    info.factory = std::move(make);
}

}  // namespace Engine
