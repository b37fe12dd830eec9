/*
 * Maintains the shared list of enabled components, which OnEnable appends to and OnDisable removes
 * from, and looks up the sibling ScreenRaycaster afresh on each cast.
 */
#include "engine/input/GestureComponent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/ScreenRaycaster.h"

namespace Engine {

namespace {
std::vector<GestureComponent*>& Enabled() {
    // Allocated once and never deleted, so the list still exists while other statics are destroyed
    // at exit.
    static auto* list = new std::vector<GestureComponent*>();
    return *list;
}
}  // namespace

const std::vector<GestureComponent*>& GestureComponent::enabledComponents() {
    return Enabled();
}

void GestureComponent::OnEnable() {
    Enabled().push_back(this);
}

void GestureComponent::OnDisable() {
    std::erase(Enabled(), this);
    ResetGestures();
}

GameObject* GestureComponent::Raycast(const Vector2& screenPoint) const {
    GameObject* go = gameObject();
    auto raycaster = go ? go->GetComponent<ScreenRaycaster>() : nullptr;
    return raycaster ? raycaster->Raycast(screenPoint) : nullptr;
}

}  // namespace Engine
