#pragma once
// The wall layer's grid: a placement grid with a second, temporary value grid (while
// isCheckTempData is on, a cell holding a temporary value reads as free), a writer that keeps
// the smaller state, and the process-wide page table of the tiled wall texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/grid/PostTipsMapData.h"
#include "world/grid/UvPointData.h"

namespace Kiv {

class BuildingLateMapData : public PostTipsMapData {
public:
    std::string TypeName() const override { return "Kiv.BuildingLateMapData"; }

    bool isCheckTempData = false;

    void InitMapData(int32_t w, int32_t h, int32_t initMapData, int32_t initLock) override;
    // Outside the grid (negatives included) it warns and answers initMap.
    int32_t GetMapData(int32_t w, int32_t h) override;

    void InitTempData();
    void UpdateLateMapData(int32_t x, int32_t y, int32_t stateOne, int32_t stateTwo);
    int32_t GetTempData(int32_t x, int32_t y) const;

    // The wall texture's page table, process-wide and built once per ClearWallAllUvPoint.
    static void SetWallMapPageCount(int32_t count) { _pageCount = count; }
    static int32_t GetWallMapPageCount() { return _pageCount; }
    static void InitWallAllUvPoint(int32_t w, int32_t h);
    static void ClearWallAllUvPoint();
    static bool HasWallAllUvPoint() { return _wallTableBuilt; }
    // The page of a cell in the table; 0 when there is no table or the cell is outside it.
    static int32_t GetWallPage(int32_t w, int32_t h);
    // Null (after a logged assertion) without a table or for a cell outside it.
    static const UvPointData* GetWallUvPointData(int32_t w, int32_t h);
    static const UvPointData* GetFullWallUvPointData();

private:
    std::vector<int32_t> _tempData;

    static std::vector<uint16_t> _wallAllUvIndex;  // [w, h], x major
    static int32_t _wallTableWidth;
    static int32_t _wallTableHeight;
    static bool _wallTableBuilt;
    static std::vector<UvPointData> _uvPointDataByIndex;
    static UvPointData _fullWallUvData;
    static int32_t _pageCount;
};

}  // namespace Kiv
