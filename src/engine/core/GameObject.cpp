/*
 * Builds scene objects and runs the work that spans an object's components or its place in the
 * tree: lookup, activation, messages and finding by name, path or tag. Create pairs an object with
 * a transform and registers it with Runtime; later components enter through AttachComponent.
 * Parent and child links live in the transforms, so the walks here follow _parent and _children
 * and come back through gameObject(). Activation has two phases, first new flags for the whole
 * subtree, then callbacks. Since callbacks and message handlers may change the tree or the
 * component lists, the code that calls them works on copies holding shared_ptrs.
 */
#include "engine/core/GameObject.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// The constructor is public so that make_shared can reach it, but an object made without Create
// has a null _transform, which the tree walks below dereference.
GameObject::GameObject(Key, std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    return Create(std::move(name), std::make_shared<Transform>());
}

std::shared_ptr<GameObject> GameObject::Create(std::string name, std::shared_ptr<Transform> t) {
    // A null transform, or one that already belongs to an object, is replaced by a plain
    // Transform, so two objects never share one; a derived kind is lost in that case.
    if (!t || t->_gameObject) t = std::make_shared<Transform>();
    auto go = std::make_shared<GameObject>(Key{}, std::move(name));
    // The transform does not pass through AttachComponent, so its owner and awake flag are set by
    // hand.
    t->_gameObject = go.get();
    t->_awoken = true;
    // Read the raw pointer before the move below empties t; _components then keeps the transform
    // alive.
    go->_transform = t.get();
    go->_components.push_back(std::move(t));
    Runtime::Current().Register(go);
    return go;
}

// Called by the AddComponent template, so using a default-constructible type from C++ also gives
// the registry a way to make it by name.
void GameObject::EnsureFactory(const std::type_info& type, std::shared_ptr<Component> (*make)()) {
    TypeRegistry::Get().EnsureFactory(type, make);
}

void GameObject::AttachComponent(const std::shared_ptr<Component>& c) {
    if (!c || c->_gameObject || c->IsDestroyed()) {
        Debug::LogError("AttachComponent: the component is already attached or destroyed");
        return;
    }
    if (IsDestroyed() || _destroying) {
        Debug::LogError("AddComponent on a destroyed GameObject '" + name() + "'");
        // The AddComponent overloads still return this component to their caller, so it is marked
        // destroyed to show that it never joined the object.
        c->MarkDestroyed();
        return;
    }
    c->_gameObject = this;
    // Listed before activation, so Awake and OnEnable can already find the component on its
    // object. On an inactive object nothing runs yet; NotifyActive activates it later.
    _components.push_back(c);
    if (_activeInHierarchy) Runtime::Current().ActivateComponent(c.get());
}

std::shared_ptr<Component> GameObject::AddComponent(std::string_view typeName) {
    auto c = TypeRegistry::Get().Create(typeName);
    if (!c) {
        Debug::LogError("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    AttachComponent(c);
    return c;
}

std::shared_ptr<Component> GameObject::GetComponent(std::string_view typeName) const {
    auto& reg = TypeRegistry::Get();
    for (const auto& c : _components) {
        if (c->IsDestroyed()) continue;
        // typeid of the dereferenced pointer gives the dynamic type, so a component stored as a
        // base pointer is still matched by its real type and that type's bases.
        if (reg.InfoOf(typeid(*c)).IsA(typeName)) return c;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Component>> GameObject::GetComponents(std::string_view typeName) const {
    auto& reg = TypeRegistry::Get();
    std::vector<std::shared_ptr<Component>> out;
    for (const auto& c : _components) {
        if (!c->IsDestroyed() && reg.InfoOf(typeid(*c)).IsA(typeName)) out.push_back(c);
    }
    return out;
}

std::shared_ptr<Component> GameObject::GetComponentInChildren(std::string_view typeName,
                                                              bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto c = GetComponent(typeName)) return c;
    for (Transform* child : _transform->_children) {
        if (auto c = child->gameObject()->GetComponentInChildren(typeName, includeInactive))
            return c;
    }
    return nullptr;
}

std::shared_ptr<Component> GameObject::GetComponentInParent(std::string_view typeName,
                                                            bool includeInactive) const {
    for (Transform* t = _transform; t; t = t->_parent) {
        GameObject* go = t->gameObject();
        // Skips only this level and keeps climbing: an object switched off by its own flag can
        // still have an active parent that matches. The searches through children stop at an
        // inactive object instead.
        if (!includeInactive && !go->_activeInHierarchy) continue;
        if (auto c = go->GetComponent(typeName)) return c;
    }
    return nullptr;
}

Component* GameObject::FindComponent(Matcher match) const {
    for (const auto& c : _components) {
        if (!c->IsDestroyed() && match(c.get())) return c.get();
    }
    return nullptr;
}

Component* GameObject::FindComponentInChildren(Matcher match, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (Component* c = FindComponent(match)) return c;
    for (Transform* child : _transform->_children) {
        if (Component* c = child->gameObject()->FindComponentInChildren(match, includeInactive)) {
            return c;
        }
    }
    return nullptr;
}

void GameObject::CollectComponentsInChildren(Matcher match, bool includeInactive,
                                             std::vector<Component*>& out) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components) {
        if (!c->IsDestroyed() && match(c.get())) out.push_back(c.get());
    }
    for (Transform* child : _transform->_children) {
        child->gameObject()->CollectComponentsInChildren(match, includeInactive, out);
    }
}

Component* GameObject::FindComponentInParent(Matcher match, bool includeInactive) const {
    for (Transform* t = _transform; t; t = t->_parent) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->_activeInHierarchy) continue;
        if (Component* c = go->FindComponent(match)) return c;
    }
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (IsDestroyed()) return;
    if (_activeSelf == value) return;
    _activeSelf = value;
    Transform* p = _transform->_parent;
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) stores
    // the flag, but MarkActive computes false && true, sees no change, and no callback runs until
    // the parent is switched on.
    RefreshActive(p ? p->gameObject()->_activeInHierarchy : true);
}

void GameObject::MarkActive(bool parentActive, std::vector<std::shared_ptr<GameObject>>& changed) {
    bool now = parentActive && _activeSelf;
    // An unchanged object ends the descent, because its children depend only on this result and
    // their own flags. Switching off P above a child A that is already off stops at A, and nothing
    // below A is notified twice.
    if (now == _activeInHierarchy || IsDestroyed()) return;
    _activeInHierarchy = now;
    changed.push_back(shared());
    for (Transform* t : _transform->_children) t->gameObject()->MarkActive(now, changed);
}

void GameObject::NotifyActive(const std::vector<std::shared_ptr<GameObject>>& changed) {
    // The whole hierarchy has its new state before the first callback, so OnEnable and Awake
    // see every object they might look for. Callbacks may add, remove, reparent or flip objects
    // back; walk snapshots and skip what no longer matches.
    auto& rt = Runtime::Current();
    for (const auto& go : changed) {
        if (go->IsDestroyed()) continue;
        // Read now rather than when marked, so an object flipped back by an earlier callback is
        // handled in its present state.
        const bool now = go->_activeInHierarchy;
        auto comps = go->_components;
        for (auto& c : comps) {
            if (c->IsDestroyed() || c->_gameObject != go.get()) continue;
            // A callback flipped this object, and that nested change has sent its own
            // notifications; going on would deliver stale ones.
            if (go->_activeInHierarchy != now) break;
            if (now) {
                rt.ActivateComponent(c.get());
            } else {
                rt.DeactivateComponent(c.get(), true);
            }
        }
    }
}

void GameObject::RefreshActive(bool parentActive) {
    std::vector<std::shared_ptr<GameObject>> changed;
    MarkActive(parentActive, changed);
    NotifyActive(changed);
}

void GameObject::ActivateRoots(const std::vector<std::shared_ptr<GameObject>>& roots) {
    std::vector<std::shared_ptr<GameObject>> changed;
    for (auto& r : roots) {
        r->_activeSelf = true;
        Transform* p = r->_transform->_parent;
        // Marks each root before any callback runs, so Awake in the first root already sees the
        // later roots active.
        r->MarkActive(p ? p->gameObject()->_activeInHierarchy : true, changed);
    }
    NotifyActive(changed);
}

bool GameObject::DeliverMessage(const std::string& method, const Value& arg) {
    if (!_activeInHierarchy || IsDestroyed()) return false;
    auto& reg = TypeRegistry::Get();
    bool received = false;
    auto comps = _components;
    for (auto& c : comps) {
        if (c->IsDestroyed()) continue;
        const TypeInfo& info = reg.InfoOf(typeid(*c));
        auto* handler = info.FindMessage(method);
        if (!handler) continue;
        // Counts as received even if the handler throws. The exception is logged and the remaining
        // components still get the message.
        received = true;
        try {
            (*handler)(*c, arg);
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), info.fullName + "." + method);
        } catch (...) {
            Debug::LogException("unknown exception", info.fullName + "." + method);
        }
    }
    return received;
}

namespace {
void NoReceiver(const std::string& method, const std::string& name) {
    Debug::LogError("SendMessage " + method + " has no receiver! (" + name + ")");
}
}  // namespace

void GameObject::SendMessage(const std::string& method, const Value& arg,
                             SendMessageOptions options) {
    bool received = DeliverMessage(method, arg);
    if (!received && options == SendMessageOptions::RequireReceiver) NoReceiver(method, name());
}

void GameObject::BroadcastMessage(const std::string& method, const Value& arg,
                                  SendMessageOptions options) {
    // Keeps this object alive until name() is read at the end, even if a handler destroys it.
    auto self = shared();
    std::vector<GameObject*> tree;
    std::vector<std::shared_ptr<GameObject>> order;
    // Depth first, this object first; collected up front so handlers that reparent do not
    // change who receives.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->_activeInHierarchy) continue;
        order.push_back(g->shared());
        auto& kids = g->_transform->_children;
        // Pushed in reverse because the stack pops the last entry first: children A, B go on as B,
        // A, so A and its subtree come before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    bool received = false;
    // The call stands left of ||, so a receiver found earlier does not short-circuit later
    // deliveries. DeliverMessage checks the active flag again, skipping objects a handler has
    // switched off meanwhile.
    for (auto& g : order) received = g->DeliverMessage(method, arg) || received;
    if (!received && options == SendMessageOptions::RequireReceiver) NoReceiver(method, name());
}

void GameObject::SendMessageUpwards(const std::string& method, const Value& arg,
                                    SendMessageOptions options) {
    std::vector<std::shared_ptr<GameObject>> chain;
    for (Transform* t = _transform; t; t = t->_parent) chain.push_back(t->gameObject()->shared());
    bool received = false;
    for (auto& g : chain) received = g->DeliverMessage(method, arg) || received;
    if (!received && options == SendMessageOptions::RequireReceiver) NoReceiver(method, name());
}

std::shared_ptr<GameObject> GameObject::Find(std::string_view nameOrPath) {
    auto& rt = Runtime::Current();
    if (nameOrPath.find('/') != std::string_view::npos) {
        // "/a/b" gives fromRoot true, first "a" and rest "b". "a/b" gives the same parts but may
        // start at any active object named "a", not just a root. "/a" leaves rest empty and
        // matches the root itself.
        bool fromRoot = nameOrPath.front() == '/';
        std::string_view path = fromRoot ? nameOrPath.substr(1) : nameOrPath;
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* go : rt.ActiveObjects()) {
            if (fromRoot && go->_transform->_parent) continue;
            if (go->name() != first) continue;
            Transform* t = rest.empty() ? go->_transform : go->_transform->Find(rest);
            // The start is active but the object at the end of the path may not be; then the
            // search goes on with the next start of that name.
            if (t && t->gameObject()->_activeInHierarchy) return t->gameObject()->shared();
        }
        return nullptr;
    }
    for (GameObject* go : rt.ActiveObjects()) {
        if (go->name() == nameOrPath) return go->shared();
    }
    return nullptr;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : Runtime::Current().ActiveObjects()) {
        if (go->_tag == tag) return go->shared();
    }
    return nullptr;
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<std::shared_ptr<GameObject>> out;
    for (GameObject* go : Runtime::Current().ActiveObjects()) {
        if (go->_tag == tag) out.push_back(go->shared());
    }
    return out;
}

}  // namespace Engine
