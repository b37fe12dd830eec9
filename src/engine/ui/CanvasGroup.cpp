/*
 * Combines the canvas groups on an object and its ancestors into one alpha and two yes-or-no
 * answers, all through the same upward walk, which skips disabled groups.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

void CanvasGroup::set_alpha(float v) {
    _alpha = std::clamp(v, 0.0f, 1.0f);
}

namespace {
// Calls visit for each enabled group from the object upward, until one ignores its parents.
template <class F>
void Walk(const GameObject* go, F visit) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (auto& g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            visit(*g);
            // The climb stops only after the whole object is done, so other groups beside the one
            // that ignores its parents still count.
            stop |= g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* go) {
    float a = 1;
    // Groups of 0.5 and 0.4 give 0.2; with no group the result stays 1.
    Walk(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject* go) {
    bool v = true;
    Walk(go, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject* go) {
    bool v = true;
    Walk(go, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

}  // namespace Engine
