// What the building's life cycle calls of the member families that are not built yet
// (damage and fire).
// Each does nothing until its family lands in its own file and takes its definition from here.
#include "world/building/Building.h"

namespace Kiv::B3::Base {

void Building::ReleaseDieBase() {}
void Building::RemoveFireEffect() {}
void Building::RemoveHitObject() {}

}  // namespace Kiv::B3::Base
