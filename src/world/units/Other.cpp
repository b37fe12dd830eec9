/*
 * Registers the type once under its script name, after its base Soldier, however often it is
 * called.
 */
#include "world/units/Other.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv::B3::Base {

void Other::RegisterTypes() {
    Soldier::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Other, Soldier>("Kiv.B3.Base.Other");
        return true;
    }();
    (void)done;
}

}  // namespace Kiv::B3::Base
