// What the building's life cycle calls of the member families that are not built yet
// (materials and colour change, footprint and selection, construction stages, damage and fire).
// Each does nothing until its family lands in its own file and takes its definition from here.
#include "world/building/Building.h"

namespace Kiv::B3::Base {

// Only the size for now; the arrow placements come with the footprint family.
void Building::InitBottoms(int32_t width, int32_t height) {
    _width = static_cast<float>(width);
    _height = static_cast<float>(height);
}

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
