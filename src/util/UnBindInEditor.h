#pragma once
// An empty marker component: templates carry it to flag objects that editor tooling leaves alone.
#include "engine/core/Behaviour.h"

namespace Kiv {

class UnBindInEditor : public Engine::Behaviour {
public:
    static void RegisterType();
};

}  // namespace Kiv
