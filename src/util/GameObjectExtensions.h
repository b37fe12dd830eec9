#pragma once
// Small operations on scene objects used when the start-up creates its manager objects.
#include "engine/core/GameObject.h"

namespace Kiv {

class GameObjectExtensions {
public:
    // Keeps the object alive across scene loads.
    static void DontDestroyOnLoad(Engine::GameObject* go);
    // Destroys the object after t seconds (0: at the end of this frame).
    static void DestroySelf(Engine::GameObject* go, float t);
};

}  // namespace Kiv
