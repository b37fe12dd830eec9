/*
 * Registers the type under its name with no fields; the static makes repeated calls register it
 * only once.
 */
#include "effects/TrailCorrected.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void TrailCorrected::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<TrailCorrected, Engine::Behaviour>(
            "Kiv.TrailCorrected");
        return true;
    }();
    (void)done;
}

}  // namespace Kiv
