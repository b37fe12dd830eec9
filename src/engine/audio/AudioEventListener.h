#pragma once
// The middleware's listener: where the emitters are heard from (on the main camera).
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioEventListener : public Behaviour {
public:
    static void RegisterType();
};

}  // namespace Engine
