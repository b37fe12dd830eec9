#pragma once
// Base of every engine object that Lua or other objects can refer to. Objects are owned through
// std::shared_ptr; everything else holds a WeakRef, which reads as null once the object is
// destroyed.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

// How tools treat an object: kept out of the scene tree listing, never saved with a scene or
// template. Bit flags, as the engine defines them.
enum class HideFlags : int {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlags(HideFlags value, HideFlags flags) {
    return (static_cast<int>(value) & static_cast<int>(flags)) == static_cast<int>(flags);
}

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole process run, never reused (ids only grow).
    int64_t GetInstanceID() const { return _instanceId; }

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    // True once the object was destroyed by the engine; it may still be in memory while
    // someone holds a shared_ptr to it, but it must be treated as gone.
    bool IsDestroyed() const { return _destroyed; }
    void MarkDestroyed() { _destroyed = true; }

    // Full, namespace-qualified type name as scripts and templates see it ("Engine.GameObject").
    virtual std::string TypeName() const { return "Engine.Object"; }

    HideFlags hideFlags = HideFlags::None;

private:
    int64_t _instanceId;
    std::string _name;
    bool _destroyed = false;
};

// Weak reference to an engine object: null after the object is destroyed or freed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(const std::shared_ptr<T>& p) : _p(p) {}
    template <class U>
    WeakRef(const std::shared_ptr<U>& p) : _p(std::static_pointer_cast<T>(p)) {}
    explicit WeakRef(T* raw) {
        if (raw) _p = std::static_pointer_cast<T>(raw->shared_from_this());
    }

    // The object, or nullptr when it is gone. The pointer stays valid while its owner keeps it,
    // which on the main thread is at least until the end of the current frame.
    T* get() const {
        auto s = _p.lock();
        if (!s || s->IsDestroyed()) return nullptr;
        return s.get();
    }
    std::shared_ptr<T> lock() const {
        auto s = _p.lock();
        if (!s || s->IsDestroyed()) return nullptr;
        return s;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset() { _p.reset(); }

    // Identity, regardless of liveness: two refs of one object compare equal.
    bool SameAs(const WeakRef& other) const {
        return !_p.owner_before(other._p) && !other._p.owner_before(_p);
    }

private:
    std::weak_ptr<T> _p;
};

template <class T>
bool IsAlive(const std::shared_ptr<T>& p) {
    return p && !p->IsDestroyed();
}

}  // namespace Engine
