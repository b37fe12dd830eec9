/*
 * Collects ruin quads with their atlas pages and rebuilds one ground mesh from them all. The list
 * survives UpdateDataToMesh, so ClearRuinsUvData must come before a new set is added, or the old
 * quads are drawn again.
 */
#include "world/grid/BuildingRuins.h"

#include "engine/core/Transform.h"
#include "util/Debugger.h"

namespace Kiv {

void BuildingRuins::AddUvData(const Engine::Vector3& ver1, const Engine::Vector3& ver2,
                              const Engine::Vector3& ver3, const Engine::Vector3& ver4,
                              int32_t index) {
    ruinsDatas.push_back({{ver1, ver2, ver3, ver4}, index});
}

void BuildingRuins::UpdateDataToMesh() {
    vertices.clear();
    uvs.clear();
    triangles.clear();
    if (!Alive(bottomObj)) {
        Debugger::LogError("BuildingRuins.UpdateDataToMesh - no bottom object");
        return;
    }
    const Engine::Vector3 origin = bottomObj->transform()->position();
    int32_t index = 0;
    for (const BuildingRuinsUvData& ruin : ruinsDatas) {
        // Corners come in world space and are made relative to the object: x = 12 with the object
        // at 10 becomes 2. Height is dropped, so the quads lie flat at the object's own level.
        for (const Engine::Vector3& v : ruin._vertices)
            vertices.push_back({v.x - origin.x, 0, v.z - origin.z});
        SetUvPoints(_corners, ruin._pageIndex, _ruinsPageCount);
        SetUVs(uvs, _corners);
        SetTrangles(triangles, index);
    }
    SetMeshData(bottomMeshFilter.get(), vertices, uvs, triangles);
}

}  // namespace Kiv
