#pragma once
// Where the gesture recognizers look for the object under a finger: the cameras it casts
// through (the main camera when the list is empty) and the layers it ignores.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace Engine {

class GameObject;

class ScreenRaycaster : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.ScreenRaycaster"; }

    std::vector<WeakRef<Camera>> cameras;
    int ignoreLayerMask = 0;

    // The nearest collider's object under the screen point through the live cameras, or null.
    GameObject* Raycast(const Vector2& screenPoint) const;
};

}  // namespace Engine
