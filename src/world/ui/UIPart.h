#pragma once
// Finding a named part of a spawned UI template, shared by the bars and tips that keep weak
// references to their parts.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "util/Util.h"

namespace Kiv {

// Component T of the first descendant named name (the root included), or none.
template <class T>
Engine::WeakRef<T> UIPart(Engine::GameObject& root, std::string_view name) {
    Engine::Transform* t = Util::FindRecursivity(root.transform(), name);
    return t ? Engine::WeakRef<T>(t->gameObject()->GetComponent<T>()) : Engine::WeakRef<T>();
}

}  // namespace Kiv
