#pragma once
// Plates for the obstacle footprints Lua lists; the same list goes to a building bottom, which
// draws their shadows.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "world/ground/BuildingBottom.h"

namespace Kiv {

class ObstacleBottom : public BuildingBottom {
public:
    Engine::WeakRef<BuildingBottom> shadowBottom;
    std::shared_ptr<BottomList> oList = std::make_shared<BottomList>();

    void AddObstacleData(const std::vector<Engine::Vector3>& corners, int32_t bottomIndex,
                         int32_t sIndex);
    // Empties the list in place: the shadow bottom that shares it sees it empty too.
    void ClearObstacleData() { oList->clear(); }
    void SetShadowBottom(BuildingBottom* bottom) {
        shadowBottom = Engine::WeakRef<BuildingBottom>(bottom);
    }
    void UpdateDataToMesh() override;
};

}  // namespace Kiv
