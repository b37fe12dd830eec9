// What the building's life cycle calls of the member families that are not built yet
// (materials and colour change, footprint and selection, construction stages, damage and fire).
// Each does nothing until its family lands in its own file and takes its definition from here.
#include "world/building/Building.h"

namespace Kiv::B3::Base {

void Building::FlowBuilding(bool) {}
void Building::SetActiveState(bool) {}
void Building::ToggleUpgradeFlag(bool) {}
void Building::RecoverAllBodyMaterial() {}
void Building::ReleaseDieBase() {}
void Building::RemoveFireEffect() {}
void Building::RemoveAllWidgetModel() {}
void Building::ReleaseBottomArrowParent() {}
void Building::ClearCollectEffect() {}
void Building::RemoveHelpTips() {}
void Building::RestoreColliderSize() {}
void Building::RemoveHitObject() {}
void Building::CheckUpdateChangeColor() {}

}  // namespace Kiv::B3::Base
