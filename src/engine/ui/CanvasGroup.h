#pragma once
// Alpha, interaction and pointer blocking for a whole UI subtree. Nested groups multiply their
// alpha; a group that ignores parent groups stops the walk upward.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.CanvasGroup"; }

    float alpha() const { return _alpha; }
    void set_alpha(float v);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined over the enabled groups on the object and above it.
    static float AlphaOf(const GameObject* go);
    static bool InteractableOf(const GameObject* go);
    static bool BlocksRaycastsOf(const GameObject* go);

private:
    float _alpha = 1;
};

}  // namespace Engine
