/*
 * Turns a wall layer into two meshes, one for the wall surface and one for its edges.
 * UpdateMeshData refreshes the layer's masks, builds and uploads the wall mesh, then runs the base
 * class's mesh pass for the edges. Two members steer the shared virtual methods meanwhile:
 * _isWallData picks the grid that MapData answers, and _updateType picks the rules in
 * CheckRenderArea and GetUvPoints. CreateWallMaterial copies its size from _mapData, so that grid
 * has to be initialised first, and CalculationWallData has to run before UpdateMeshData for its
 * filled gaps to be drawn.
 */
#include "world/grid/BuildingLateTips.h"

#include <algorithm>
#include <cmath>

#include "util/Debugger.h"

namespace Kiv {

bool BuildingLateTips::isDebugEdge = false;
int32_t BuildingLateTips::maxWallWidth = 198;
int32_t BuildingLateTips::maxWallHeight = 198;

BuildingLateTips::BuildingLateTips()
    : _wallData(std::make_shared<BuildingLateMapData>()),
      _drawWidth(std::max(maxWallWidth, 0)),
      _drawHeight(std::max(maxWallHeight, 0)) {
    // The marks keep the size that the static limits had at construction. Raising the limits later
    // enlarges neither this list nor the area that BuildWallMesh draws for this object.
    _drawList.assign(size_t(_drawWidth) * size_t(_drawHeight), 0);
}

std::shared_ptr<PostTipsMapData> BuildingLateTips::MapData() {
    if (_isWallData) return _wallData;
    return _mapData;
}

void BuildingLateTips::InitPostMapData() {
    _mapData = std::make_shared<BuildingLateMapData>();
}

void BuildingLateTips::SetMapDataUpdateState(bool state) {
    if (_mapData) _mapData->onlyUpdateChange = state;
    _wallData->onlyUpdateChange = state;
}

void BuildingLateTips::UpdateWidget() {
    _wallData->UpdateWidget();
}

void BuildingLateTips::ShowPostTips(bool state, bool hasAnimate) {
    ScenePostTips::ShowPostTips(state, hasAnimate);
    if (Alive(wallBottomObj)) wallBottomObj->SetActive(state);
}

void BuildingLateTips::CreateWallMaterial(const std::string& path, const std::string& name,
                                          const Engine::Vector3& pos, bool receiveShadow,
                                          bool shadowCasting) {
    std::tie(wallBottomObj, wallBottomMeshFilter, wallBottomRenderer) =
        CreateChildMaterial(path, name, pos, receiveShadow, shadowCasting);
    if (_mapData)
        _wallData->InitMapData(_mapData->width, _mapData->height, _mapData->initMap,
                               _mapData->lockMap);
    // The first caller in the process fixes the table's size; while it stays built, this call does
    // nothing.
    BuildingLateMapData::InitWallAllUvPoint(maxWallWidth, maxWallHeight);
}

void BuildingLateTips::UpdateWallData(int32_t x, int32_t y, int32_t state) {
    _wallData->UpdateMapData(x, y, state);
}

void BuildingLateTips::ResetWallData() {
    _wallData->ResetMapData();
}

bool BuildingLateTips::Marked(int32_t x, int32_t y) const {
    return InDrawList(x, y) && _drawList[size_t(x) * size_t(_drawHeight) + size_t(y)] != 0;
}

void BuildingLateTips::Mark(int32_t x, int32_t y) {
    if (InDrawList(x, y)) _drawList[size_t(x) * size_t(_drawHeight) + size_t(y)] = 1;
}

// True means the cell is skipped. In the edge pass that covers the outermost ring (in a grid 10
// wide, x = 0 and x = 9), empty cells with mask 0 and occupied cells with the full mask, which
// leaves the cells where wall and free ground meet. The masks must be current, so UpdateWidget
// comes first.
bool BuildingLateTips::CheckRenderArea(int32_t x, int32_t y) {
    auto grid = MapData();
    switch (_updateType) {
        case UpdateType::Edge: {
            if (x <= 0 || y <= 0 || x >= grid->width - 1 || y >= grid->height - 1) return true;
            const int32_t widget = grid->GetWidget(x, y);
            if (grid->IsEmpty(x, y)) return widget == 0;
            return widget == maxWidget;
        }
        case UpdateType::Wall:
            return CheckRenderArea(grid->GetMapData(x, y)) || Marked(x, y);
        default:
            Debugger::Log("Error");
            return true;
    }
}

void BuildingLateTips::GetUvPoints(int32_t x, int32_t y, Corners& points) {
    switch (_updateType) {
        case UpdateType::Edge:
            GetEdgeUvPoint(x, y, points);
            return;
        case UpdateType::Wall:
            // Without page data the points keep whatever they held before the call.
            if (const UvPointData* data = BuildingLateMapData::GetWallUvPointData(x, y))
                for (size_t k = 0; k < 4 && k < data->uvPoint.size(); ++k)
                    points[k] = data->uvPoint[k];
            return;
        case UpdateType::FullWall:
            if (const UvPointData* data = BuildingLateMapData::GetFullWallUvPointData())
                for (size_t k = 0; k < 4 && k < data->uvPoint.size(); ++k)
                    points[k] = data->uvPoint[k];
            return;
        default:
            Debugger::Log("Error");
    }
}

void BuildingLateTips::GetEdgeUvPoint(int32_t x, int32_t y, Corners& points) {
    ScenePostTips::GetUvPoints(x, y, points);
}

void BuildingLateTips::BuildWallMesh() {
    _wallVertices.clear();
    _wallUvs.clear();
    _wallTriangles.clear();
    std::fill(_drawList.begin(), _drawList.end(), 0);
    const int32_t pages = BuildingLateMapData::GetWallMapPageCount();
    const int32_t s = static_cast<int32_t>(std::sqrt(static_cast<float>(std::max(pages, 0))));
    BuildingLateMapData& layer = *_wallData;
    if (s < 1 || !BuildingLateMapData::HasWallAllUvPoint()) return;
    if (layer.width > _drawWidth || layer.height > _drawHeight)
        Debugger::LogWarning(
            "BuildingLateTips - wall layer {0} x {1} is larger than {2} x {3}; the cells past "
            "it are not drawn",
            layer.width, layer.height, _drawWidth, _drawHeight);
    int32_t index = 0;
    for (int32_t x = 0; x < layer.width; ++x) {
        for (int32_t y = 0; y < layer.height; ++y) {
            // Only cells that both the draw marks and the page table cover are drawn.
            if (!InDrawList(x, y) || BuildingLateMapData::GetWallPage(x, y) == 0) continue;
            // Set again for each cell, because a full block leaves FullWall behind, and
            // CheckRenderArea answers that type with an error and a skip.
            _updateType = UpdateType::Wall;
            if (CheckRenderArea(x, y)) continue;
            // A block can start only on page 1. With s = 3, the block at (0, 2) spans x 0 to 2 and
            // y 2 to 4, whose cells have pages 1 to 9 in order, so one quad with the whole texture
            // matches nine single ones. At x = 9 in a layer 10 wide, 9 + 3 exceeds 10 and the cell
            // is drawn singly.
            bool full = BuildingLateMapData::GetWallPage(x, y) == 1 && x + s <= layer.width &&
                        y + s <= layer.height && InDrawList(x + s - 1, y + s - 1);
            for (int32_t bx = x; full && bx < x + s; ++bx)
                for (int32_t by = y; full && by < y + s; ++by)
                    full = !Marked(bx, by) && !CheckRenderArea(layer.GetMapData(bx, by));
            if (full) {
                AddQuad(_wallVertices, float(x), float(y), float(s));
                _updateType = UpdateType::FullWall;
                GetUvPoints(x, y, _corners);
                SetUVs(_wallUvs, _corners);
                SetTrangles(_wallTriangles, index);
                // The scan reaches the block's other columns later; these marks make
                // CheckRenderArea skip their cells there.
                for (int32_t bx = x; bx < x + s; ++bx)
                    for (int32_t by = y; by < y + s; ++by) Mark(bx, by);
                // The loop's own step adds the last one: from y = 2 with s = 3 the scan goes on at
                // 5.
                y += s - 1;
            } else {
                AddQuad(_wallVertices, float(x), float(y), 1);
                GetUvPoints(x, y, _corners);
                SetUVs(_wallUvs, _corners);
                SetTrangles(_wallTriangles, index);
                Mark(x, y);
            }
        }
    }
    _updateType = UpdateType::Edge;
}

void BuildingLateTips::UpdateMeshData() {
    if (!_bottomState) return;
    UpdateWidget();
    _isWallData = true;
    BuildWallMesh();
    _isWallData = false;
    SetMeshData(wallBottomMeshFilter.get(), _wallVertices, _wallUvs, _wallTriangles);
    // The base pass calls back into the overrides here, so MapData must answer the wall layer
    // until it returns; the flag is then dropped so that other callers get _mapData again.
    _isWallData = true;
    _updateType = UpdateType::Edge;
    ScenePostTips::UpdateMeshData();
    _isWallData = false;
}

void BuildingLateTips::CalculationWallData() {
    BuildingLateMapData& layer = *_wallData;
    auto closes = [&layer](int32_t x, int32_t y) {
        if (!layer.Inside(x, y) || layer.GetMapData(x, y) != layer.initMap) return false;
        const bool horizontal = !layer.IsEmpty(x - 1, y) && !layer.IsEmpty(x + 1, y);
        const bool vertical = !layer.IsEmpty(x, y - 1) && !layer.IsEmpty(x, y + 1);
        return horizontal || vertical;
    };
    // Fills are written in place, so a cell filled here can count as a neighbour for cells scanned
    // later. On a line, wall, gap, wall is closed, but a gap two cells long has no cell with walls
    // on both sides.
    for (int32_t x = 0; x < layer.width; ++x)
        for (int32_t y = 0; y < layer.height; ++y)
            if (closes(x, y)) layer.UpdateMapData(x, y, layer.initMap + 1);
    // In this second pass the filled cells also get a temporary value, so GetMapData reports them
    // as initMap until the flag is cleared. Emptying the temporary grid afterwards leaves the
    // fills in the stored values.
    layer.isCheckTempData = true;
    for (int32_t x = 0; x < layer.width; ++x)
        for (int32_t y = 0; y < layer.height; ++y)
            if (closes(x, y)) layer.UpdateLateMapData(x, y, layer.initMap + 1, layer.initMap + 1);
    layer.isCheckTempData = false;
    layer.InitTempData();
}

}  // namespace Kiv
