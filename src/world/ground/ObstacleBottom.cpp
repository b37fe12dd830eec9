/*
 * Collects obstacle records, rebuilds one mesh from all of them on request, then hands the same
 * list to the shadow bottom and has it rebuild too.
 */
#include "world/ground/ObstacleBottom.h"

#include "util/Debugger.h"

namespace Kiv {

void ObstacleBottom::AddObstacleData(const std::vector<Engine::Vector3>& corners,
                                     int32_t bottomIndex, int32_t sIndex) {
    oList->push_back({corners, bottomIndex, sIndex});
}

void ObstacleBottom::UpdateDataToMesh() {
    if (!_updateBuildingBottom) return;
    _vertices.clear();
    _uvs.clear();
    _triangles.clear();
    int32_t index = 0;
    for (const BottomData& d : *oList)
        UpdateUVDatas(d.edgPos, d.bottomIndex, _bottomPageCount, _vertices, _uvs, _triangles,
                      index);
    SetMeshData(bottomMeshFilter.get(), _vertices, _uvs, _triangles);
    BuildingBottom* shadows = shadowBottom.get();
    // The plates are already in the mesh here, so a missing shadow bottom costs only the shadows.
    if (!shadows) {
        Debugger::LogError("ObstacleBottom.UpdateDataToMesh - no shadow bottom set");
        return;
    }
    // Shares the pointer, not a copy.
    shadows->shadowList = oList;
    shadows->UpdateDataToMesh();
}

}  // namespace Kiv
