#pragma once
// The ground of the base's walls, drawn from a wall layer twice: a wall mesh that lays one large
// tiled texture over the wall cells (every aligned s by s block of wall cells one quad showing
// the whole texture), and an edge mesh whose quads take atlas pages by the cells' masks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/grid/BuildingLateMapData.h"
#include "world/grid/ScenePostTips.h"

namespace Kiv {

enum class UpdateType { Edge = 1, Wall = 2, FullWall = 3 };

class BuildingLateTips : public ScenePostTips {
public:
    static bool isDebugEdge;
    static int32_t maxWallWidth;
    static int32_t maxWallHeight;

    BuildingLateTips();

    GameObjectPtr wallBottomObj;
    MeshFilterPtr wallBottomMeshFilter;
    MeshRendererPtr wallBottomRenderer;

    std::shared_ptr<BuildingLateMapData> buildingLateMapData() const {
        return std::static_pointer_cast<BuildingLateMapData>(_mapData);
    }
    const std::shared_ptr<BuildingLateMapData>& wallData() const { return _wallData; }

    std::shared_ptr<PostTipsMapData> MapData() override;
    void InitPostMapData() override;
    void SetMapDataUpdateState(bool state) override;
    void UpdateWidget() override;
    void UpdateMeshData() override;
    void ShowPostTips(bool state, bool hasAnimate) override;
    bool CheckRenderArea(int32_t x, int32_t y) override;
    using ScenePostTips::CheckRenderArea;
    void GetUvPoints(int32_t x, int32_t y, Corners& points) override;

    virtual void CreateWallMaterial(const std::string& path, const std::string& name,
                                    const Engine::Vector3& pos, bool receiveShadow,
                                    bool shadowCasting);
    virtual void GetEdgeUvPoint(int32_t x, int32_t y, Corners& points);

    void UpdateWallData(int32_t x, int32_t y, int32_t state);
    void ResetWallData();
    // Closes one-cell gaps of the wall layer between two wall cells on a line.
    void CalculationWallData();

    const std::vector<Engine::Vector3>& wallVertices() const { return _wallVertices; }
    const std::vector<Engine::Vector2>& wallUvs() const { return _wallUvs; }
    const std::vector<int32_t>& wallTriangles() const { return _wallTriangles; }
    void SetUpdateType(UpdateType type) { _updateType = type; }

private:
    void BuildWallMesh();
    bool Marked(int32_t x, int32_t y) const;
    void Mark(int32_t x, int32_t y);
    bool InDrawList(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < _drawWidth && y < _drawHeight;
    }

    std::shared_ptr<BuildingLateMapData> _wallData;
    std::vector<Engine::Vector3> _wallVertices;
    std::vector<Engine::Vector2> _wallUvs;
    std::vector<int32_t> _wallTriangles;
    bool _isWallData = false;
    UpdateType _updateType = UpdateType::Edge;
    std::vector<uint8_t> _drawList;  // [maxWallWidth, maxWallHeight] at creation, x major
    int32_t _drawWidth = 0;
    int32_t _drawHeight = 0;
};

}  // namespace Kiv
