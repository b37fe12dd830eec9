#pragma once
// The variants of one element for an ordinary, a wide and a notched screen.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kiv {

struct AdapterItem {
    Engine::WeakRef<Engine::GameObject> normal;
    Engine::WeakRef<Engine::GameObject> full;
    Engine::WeakRef<Engine::GameObject> iphoneX;
};

}  // namespace Kiv
