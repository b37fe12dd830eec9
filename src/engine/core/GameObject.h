#pragma once
// An object in a scene: name, tag, layer, active flag, a Transform (always its first component)
// and the components added to it. Create one with GameObject::Create; it belongs to the active
// scene (or to its parent's scene) until destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace Engine {

class Transform;

class GameObject final : public Object {
    struct Key {};

public:
    GameObject(Key, std::string name);
    ~GameObject() override;

    static std::shared_ptr<GameObject> Create(std::string name = "New Game Object");
    // With a transform of a derived kind (the UI's RectTransform) in place of a plain one.
    static std::shared_ptr<GameObject> Create(std::string name,
                                              std::shared_ptr<Transform> transform);

    std::string TypeName() const override { return "Engine.GameObject"; }

    Transform* transform() const { return _transform; }
    std::shared_ptr<GameObject> shared() {
        return std::static_pointer_cast<GameObject>(shared_from_this());
    }

    // Adds a new component; Awake and OnEnable run at once when the object is active.
    template <class T>
    std::shared_ptr<T> AddComponent();
    // By registered type name (full or short); null when the name is unknown.
    std::shared_ptr<Component> AddComponent(std::string_view typeName);

    // The first component of type T (or derived), or null.
    template <class T>
    std::shared_ptr<T> GetComponent() const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const;
    // By registered type name (full or short, base types included), or null.
    std::shared_ptr<Component> GetComponent(std::string_view typeName) const;
    std::vector<std::shared_ptr<Component>> GetComponents(std::string_view typeName) const;
    std::shared_ptr<Component> GetComponentInChildren(std::string_view typeName,
                                                      bool includeInactive = false) const;
    std::shared_ptr<Component> GetComponentInParent(std::string_view typeName,
                                                    bool includeInactive = false) const;
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    std::shared_ptr<T> GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return _components; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activation cascades to the children: OnEnable/OnDisable for every component whose
    // participation changes; deactivation stops their routines.
    void SetActive(bool value);

    const std::string& tag() const { return _tag; }
    void set_tag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }

    Scene scene() const { return Scene(_scene); }

    // Calls the handler named method on every component of this object that declares one
    // (registered with TypeRegistry::Message). Inactive objects receive nothing.
    void SendMessage(const std::string& method, const Value& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same for this object and every active descendant.
    void BroadcastMessage(const std::string& method, const Value& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same for this object and its ancestors.
    void SendMessageUpwards(const std::string& method, const Value& arg = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // Finding. Find: an active object by name, or by path "a/b/c" from a root ("/a/b" must
    // start at a root). FindWithTag / FindGameObjectsWithTag: active objects only.
    static std::shared_ptr<GameObject> Find(std::string_view nameOrPath);
    static std::shared_ptr<GameObject> FindWithTag(std::string_view tag);
    static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    // Attaches a component created elsewhere (the TypeRegistry's factories). Prefer AddComponent.
    void AttachComponent(const std::shared_ptr<Component>& component);

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;

    using Matcher = bool (*)(const Component*);
    Component* FindComponent(Matcher match) const;
    Component* FindComponentInChildren(Matcher match, bool includeInactive) const;
    Component* FindComponentInParent(Matcher match, bool includeInactive) const;
    void CollectComponentsInChildren(Matcher match, bool includeInactive,
                                     std::vector<Component*>& out) const;
    void RefreshActive(bool parentActive);
    void MarkActive(bool parentActive, std::vector<std::shared_ptr<GameObject>>& changed);
    static void NotifyActive(const std::vector<std::shared_ptr<GameObject>>& changed);
    // Switches several objects on as one activation (scene loading).
    static void ActivateRoots(const std::vector<std::shared_ptr<GameObject>>& roots);
    bool DeliverMessage(const std::string& method, const Value& arg);
    static void EnsureFactory(const std::type_info& type, std::shared_ptr<Component> (*make)());

    template <class T>
    static bool Matches(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
    template <class T>
    static std::shared_ptr<T> Share(Component* c) {
        if (!c) return nullptr;
        return std::static_pointer_cast<T>(std::dynamic_pointer_cast<T>(c->shared_from_this()));
    }

    std::vector<std::shared_ptr<Component>> _components;
    Transform* _transform = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    int _scene = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
};

template <class T>
std::shared_ptr<T> GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        EnsureFactory(typeid(T),
                      []() -> std::shared_ptr<Component> { return std::make_shared<T>(); });
    }
    auto c = std::make_shared<T>();
    AttachComponent(c);
    return c;
}

template <class T>
std::shared_ptr<T> GameObject::GetComponent() const {
    for (const auto& c : _components) {
        if (auto t = std::dynamic_pointer_cast<T>(c)) {
            if (!c->IsDestroyed()) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<std::shared_ptr<T>> GameObject::GetComponents() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& c : _components) {
        if (auto t = std::dynamic_pointer_cast<T>(c)) {
            if (!c->IsDestroyed()) out.push_back(std::move(t));
        }
    }
    return out;
}

template <class T>
std::shared_ptr<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    return Share<T>(FindComponentInChildren(&Matches<T>, includeInactive));
}

template <class T>
std::vector<std::shared_ptr<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponentsInChildren(&Matches<T>, includeInactive, found);
    std::vector<std::shared_ptr<T>> out;
    out.reserve(found.size());
    for (auto* c : found) out.push_back(Share<T>(c));
    return out;
}

template <class T>
std::shared_ptr<T> GameObject::GetComponentInParent(bool includeInactive) const {
    return Share<T>(FindComponentInParent(&Matches<T>, includeInactive));
}

template <class T>
std::shared_ptr<T> Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

template <class T>
std::shared_ptr<T> Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}

template <class T>
std::shared_ptr<T> Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace Engine
