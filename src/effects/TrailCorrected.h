#pragma once
// Marks a trail for the content's tools; it does nothing in the game.
#include "engine/core/Behaviour.h"

namespace Kiv {

class TrailCorrected : public Engine::Behaviour {
public:
    static void RegisterTypes();
};

}  // namespace Kiv
