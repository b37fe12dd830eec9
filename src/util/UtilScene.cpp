// Util: scene-graph searches and components by type.
#include <functional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

// Finds, changes and removes objects in the scene graph, and reaches components through their type
// names. Searches come in two kinds: Child and Peer hand a path to the engine's Find, while
// ChildRecursion and FindRecursivity compare names through SearchBelow. A search without a match
// gives null. The other helpers walk parents or children directly, to build paths, test tags or
// set layers.
const std::string Util::cloneStr = "(Clone)";

namespace {

// Lets a failed Find pass through as a null object.
Engine::GameObject* ObjectOf(Engine::Transform* t) {
    return t ? t->gameObject() : nullptr;
}

// Depth first over the children of t (t itself not compared).
Engine::Transform* SearchBelow(const Engine::Transform* t, std::string_view name) {
    for (Engine::Transform* child : t->children()) {
        // A child is tested before its own descendants, and its whole branch before the next
        // sibling. A deep match under the first child therefore wins over the second child itself.
        if (child->gameObject() && child->gameObject()->name() == name) return child;
        if (Engine::Transform* hit = SearchBelow(child, name)) return hit;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Engine::Component> Util::AddComponent(Engine::GameObject* go,
                                                      std::string_view type) {
    return Start(go, "AddComponent")->AddComponent(type);
}

// Returns the component already there if it has one, so repeated calls do not stack up copies, as
// AddComponent may.
std::shared_ptr<Engine::Component> Util::CreateComponent(Engine::GameObject* go,
                                                         std::string_view type) {
    if (auto c = Start(go, "CreateComponent")->GetComponent(type)) return c;
    return go->AddComponent(type);
}

std::shared_ptr<Engine::Component> Util::GetComponent(Engine::GameObject* go,
                                                      std::string_view type) {
    return Start(go, "GetComponent")->GetComponent(type);
}

std::shared_ptr<Engine::Component> Util::GetComponentInChildren(Engine::GameObject* go,
                                                                std::string_view type) {
    return Start(go, "GetComponentInChildren")->GetComponentInChildren(type, false);
}

void Util::ClearComponents(Engine::GameObject* go, std::string_view type) {
    for (auto& c : Start(go, "ClearComponents")->GetComponents(type)) {
        if (dynamic_cast<Engine::Transform*>(c.get())) continue;  // the transform stays
        Engine::DestroyImmediate(c.get());
    }
}

// Removal waits for the end of the frame, unlike the immediate removal in ClearComponents.
void Util::DestroyGameObject(Engine::GameObject* go) {
    Engine::Destroy(Start(go, "DestroyGameObject"));
}

Engine::GameObject* Util::Child(Engine::GameObject* go, std::string_view path) {
    return Child(Start(go, "Child")->transform(), path);
}

Engine::GameObject* Util::Child(Engine::Transform* t, std::string_view path) {
    return ObjectOf(Start(t, "Child")->Find(path));
}

Engine::GameObject* Util::Peer(Engine::GameObject* go, std::string_view path) {
    return Peer(Start(go, "Peer")->transform(), path);
}

Engine::GameObject* Util::Peer(Engine::Transform* t, std::string_view path) {
    Engine::Transform* parent = Start(t, "Peer")->parent();
    // A root has no parent to search from, so this throws, while a path that is not found returns
    // null.
    if (!parent)
        throw std::invalid_argument("Util.Peer: " + t->gameObject()->name() + " has no parent");
    return ObjectOf(parent->Find(path));
}

// The object itself is not compared, only what lies below it; FindRecursivity tests its root
// first.
Engine::GameObject* Util::ChildRecursion(Engine::GameObject* go, std::string_view name) {
    return ObjectOf(SearchBelow(Start(go, "ChildRecursion")->transform(), name));
}

Engine::Transform* Util::FindRecursivity(Engine::Transform* root, std::string_view name) {
    Start(root, "FindRecursivity");
    if (root->gameObject() && root->gameObject()->name() == name) return root;
    return SearchBelow(root, name);
}

void Util::ClearChild(Engine::Transform* t) {
    if (!t) return;
    // Destroy takes effect at the end of the frame, so the list stays as it is meanwhile.
    const auto& children = t->children();
    // The test comes before the decrement, so three children are visited as 2, 1, 0, and an empty
    // list never enters the body or wraps the unsigned index.
    for (size_t i = children.size(); i-- > 0;) Engine::Destroy(children[i]->gameObject());
}

std::string Util::GetGameObjectAbsPath(Engine::GameObject* go) {
    std::string path = Start(go, "GetGameObjectAbsPath")->name();
    // Each ancestor goes in front, so the root's name ends up first: "Canvas/Panel/Button".
    for (Engine::Transform* p = go->transform()->parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

bool Util::AttachEffect(Engine::GameObject* obj, Engine::GameObject* effect,
                        std::string_view attachJoint) {
    Start(obj, "AttachEffect");
    Start(effect, "AttachEffect");
    Engine::Transform* joint = SearchChildByName(obj->transform(), attachJoint);
    // The effect is not touched before this check, so on failure it keeps its old parent.
    if (!joint) {
        Debugger::LogError("attach joint " + std::string(attachJoint) +
                           " doesn't exist in this gameobject " + obj->name());
        return false;
    }
    effect->transform()->SetParent(joint, false);
    return true;
}

bool Util::IsNodeBottomQuad(Engine::Transform* t) {
    // Starts at the node itself, so a tag on it counts as much as one on an ancestor.
    for (Engine::Transform* n = Start(t, "IsNodeBottomQuad"); n; n = n->parent()) {
        if (n->gameObject() && n->gameObject()->CompareTag("BottomQuad")) return true;
    }
    return false;
}

void Util::SetObjectLayer(Engine::GameObject* go, int layer) {
    // A std::function can call itself by name through the reference capture, which a plain lambda
    // held in auto cannot.
    std::function<void(Engine::GameObject*)> set = [&](Engine::GameObject* g) {
        g->set_layer(layer);
        for (Engine::Transform* c : g->transform()->children()) {
            // An inactive child is skipped with its whole branch, so active objects below it keep
            // their layer too. The starting object is set even when inactive.
            if (c->gameObject()->activeSelf()) set(c->gameObject());
        }
    };
    set(Start(go, "SetObjectLayer"));
}

std::string Util::GetAdjustPrefabName(std::string_view name) {
    std::string out(name);
    // Searching from the start after each removal also catches a marker formed by the joined ends:
    // "(Clo(Clone)ne)" becomes empty.
    for (size_t at; (at = out.find(cloneStr)) != std::string::npos;) out.erase(at, cloneStr.size());
    return out;
}

// Null when the host has set no lookup hook.
std::shared_ptr<Engine::GameObject> Util::GetGuideInfoGameObject(const std::string& name) {
    const auto& find = host().guideGameObject;
    return find ? find(name) : nullptr;
}

}  // namespace Kiv
