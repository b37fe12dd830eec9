#pragma once
// Template parts of EventSystem: handler lookup and dispatch.
#include "engine/core/Transform.h"

namespace Engine {

namespace EventDetail {
template <class H>
bool Handles(const Component* c) {
    if (c->IsDestroyed() || !dynamic_cast<const H*>(c)) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}
}  // namespace EventDetail

template <class H, class F>
bool EventSystem::Execute(GameObject* go, F fn) {
    if (!go || go->IsDestroyed()) return false;
    // Copy: a handler may add or remove components.
    auto comps = go->components();
    bool any = false;
    for (auto& c : comps) {
        if (!EventDetail::Handles<H>(c.get())) continue;
        fn(*dynamic_cast<H*>(c.get()));
        any = true;
    }
    return any;
}

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            if (EventDetail::Handles<H>(c.get())) return t->gameObject();
        }
    }
    return nullptr;
}

template <class H, class F>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, F fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace Engine
