// What the building's life cycle calls of the member families that are not built yet
// (materials and colour change, damage and fire).
// Each does nothing until its family lands in its own file and takes its definition from here.
#include "world/building/Building.h"

namespace Kiv::B3::Base {

void Building::RecoverAllBodyMaterial() {}
void Building::ReleaseDieBase() {}
void Building::RemoveFireEffect() {}
void Building::RemoveHitObject() {}
void Building::CheckUpdateChangeColor() {}

}  // namespace Kiv::B3::Base
