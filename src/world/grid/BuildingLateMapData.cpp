/*
 * Stores the values of a wall grid beside a second grid of temporary ones, and holds the
 * process-wide table that gives a cell its page of the tiled wall texture. InitMapData sizes both
 * grids, UpdateLateMapData writes to both, and GetMapData consults the temporary one only while
 * isCheckTempData is on. The page table is static and shared: until InitWallAllUvPoint has run,
 * lookups give 0 or null, and once built it ignores further calls until ClearWallAllUvPoint.
 */
#include "world/grid/BuildingLateMapData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "world/grid/PostTipsBase.h"

namespace Kiv {

std::vector<uint16_t> BuildingLateMapData::_wallAllUvIndex;
int32_t BuildingLateMapData::_wallTableWidth = 0;
int32_t BuildingLateMapData::_wallTableHeight = 0;
bool BuildingLateMapData::_wallTableBuilt = false;
std::vector<UvPointData> BuildingLateMapData::_uvPointDataByIndex;
UvPointData BuildingLateMapData::_fullWallUvData;
// The table takes this count when it is built, but BuildWallMesh reads it on each run, so a new
// count needs ClearWallAllUvPoint and then InitWallAllUvPoint to keep the two in step.
int32_t BuildingLateMapData::_pageCount = 9;

void BuildingLateMapData::InitMapData(int32_t w, int32_t h, int32_t initMapData, int32_t initLock) {
    // The base call goes first because InitTempData sizes its grid from width, height and initMap.
    PostTipsMapData::InitMapData(w, h, initMapData, initLock);
    InitTempData();
}

void BuildingLateMapData::InitTempData() {
    _tempData.assign(size_t(width) * size_t(height), initMap);
}

int32_t BuildingLateMapData::GetMapData(int32_t w, int32_t h) {
    if (w < 0 || w >= width) {
        Debugger::LogWarning("获取的宽度值超过地图数据宽度");
        return initMap;
    }
    if (h < 0 || h >= height) {
        Debugger::LogWarning("获取的宽度值超过地图数据高度");
        return initMap;
    }
    if (isCheckTempData && _tempData.size() > Index(w, h) && _tempData[Index(w, h)] != initMap)
        return initMap;
    return StoredValue(w, h);
}

int32_t BuildingLateMapData::GetTempData(int32_t x, int32_t y) const {
    if (!Inside(x, y) || _tempData.size() <= Index(x, y)) return initMap;
    return _tempData[Index(x, y)];
}

void BuildingLateMapData::UpdateLateMapData(int32_t x, int32_t y, int32_t stateOne,
                                            int32_t stateTwo) {
    const int32_t v = std::min(stateOne, stateTwo);
    // With initMap 0 and a current value of 5, states 7 and 3 write 3, while 7 and 6 change
    // neither grid. A cell that reads as initMap takes any state.
    const int32_t current = GetMapData(x, y);
    if (current != initMap && v >= current) return;
    UpdateMapData(x, y, v);
    if (Inside(x, y) && _tempData.size() > Index(x, y)) _tempData[Index(x, y)] = v;
}

void BuildingLateMapData::InitWallAllUvPoint(int32_t w, int32_t h) {
    if (_wallTableBuilt) return;
    // Tiles per side of the texture, rounded down: 9 pages give 3, and so do 10, in which case no
    // cell is given page 10.
    const int32_t s = static_cast<int32_t>(std::sqrt(static_cast<float>(std::max(_pageCount, 0))));
    if (s < 1 || w < 0 || h < 0) {
        Debugger::LogError("BuildingLateMapData.InitWallAllUvPoint - {0} pages, {1} x {2} cells",
                           _pageCount, w, h);
        return;
    }
    _wallAllUvIndex.assign(size_t(w) * size_t(h), 0);
    // With s = 3, cell (0, 2) gets 3 * 0 + 0 + 1 = page 1 and cell (2, 4) gets 3 * 2 + 2 + 1 =
    // page 9. A tile block thus starts where x % 3 is 0 and y % 3 is 2, not at the origin, whose
    // page is 4.
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            _wallAllUvIndex[size_t(x) * size_t(h) + size_t(y)] =
                static_cast<uint16_t>(s * ((y + 1) % s) + (x % s) + 1);
    _wallTableWidth = w;
    _wallTableHeight = h;
    _uvPointDataByIndex.assign(size_t(_pageCount), UvPointData(4));
    for (int32_t p = 1; p <= _pageCount; ++p) {
        const auto& corners = PostTipsBase::GetUvPoints(_pageCount, p);
        UvPointData& entry = _uvPointDataByIndex[size_t(p - 1)];
        for (int32_t k = 0; k < 4; ++k) entry.SetUvPoint(k, corners[size_t(k)]);
        entry.SetPageIndex(p);
    }
    _fullWallUvData = UvPointData(4);
    const auto& whole = PostTipsBase::GetUvPoints(1, 1);
    for (int32_t k = 0; k < 4; ++k) _fullWallUvData.SetUvPoint(k, whole[size_t(k)]);
    _fullWallUvData.SetPageIndex(1);
    _wallTableBuilt = true;
}

void BuildingLateMapData::ClearWallAllUvPoint() {
    _wallAllUvIndex.clear();
    _uvPointDataByIndex.clear();
    _fullWallUvData = UvPointData();
    _wallTableWidth = _wallTableHeight = 0;
    _wallTableBuilt = false;
}

int32_t BuildingLateMapData::GetWallPage(int32_t w, int32_t h) {
    if (!_wallTableBuilt || w < 0 || h < 0 || w >= _wallTableWidth || h >= _wallTableHeight)
        return 0;
    return _wallAllUvIndex[size_t(w) * size_t(_wallTableHeight) + size_t(h)];
}

const UvPointData* BuildingLateMapData::GetWallUvPointData(int32_t w, int32_t h) {
    if (!_wallTableBuilt) {
        Engine::Debug::LogAssertion("BuildingLateMapData - the wall page table is not built");
        return nullptr;
    }
    const int32_t page = GetWallPage(w, h);
    if (page < 1 || size_t(page) > _uvPointDataByIndex.size()) {
        Engine::Debug::LogAssertion("BuildingLateMapData - cell " + std::to_string(w) + ", " +
                                    std::to_string(h) + " is outside the wall page table");
        return nullptr;
    }
    // Pages count from 1 and entries from 0. The pointer leads into the static vector, so it must
    // not be kept past ClearWallAllUvPoint.
    return &_uvPointDataByIndex[size_t(page - 1)];
}

const UvPointData* BuildingLateMapData::GetFullWallUvPointData() {
    if (!_wallTableBuilt) {
        Engine::Debug::LogAssertion("BuildingLateMapData - the wall page table is not built");
        return nullptr;
    }
    return &_fullWallUvData;
}

}  // namespace Kiv
