/*
 * Keeps the grid's cells in step with the compact copies the path search reads. Setters reach a
 * cell through Take, which rejects coordinates off the grid and creates the cell on first touch.
 * Those that alter weight, building or level must then call Changed, or the search goes on with
 * old costs and walls.
 */
#include "world/SceneMap.h"

#include <stdexcept>

#include "engine/core/Debug.h"
#include "util/Format.h"

namespace Kiv::B3::Base {

SceneMap::SceneMap()
    : Engine::Object("SceneMap"),
      _cells(new MapNode[kCellCount]),
      _exists(new uint8_t[kCellCount]()),
      _existsBits(new uint8_t[kLength * kRowBytes]()),
      _steps(new StepCell[kCellCount]()),
      _wallBits(new uint8_t[kLength * kRowBytes]()) {
    // The neighbour read for the last column, 195, starts at byte 194 / 8 = 24 and ends at byte
    // 31, the row's last. From a width of 202 on, kRowBytes would have to grow.
    static_assert((kWidth - 2) / 8 + 8 <= kRowBytes, "an 8-byte read of a row stays in its bytes");
}

SceneMap::~SceneMap() = default;

void SceneMap::SetDefaultValue(int32_t color, int32_t weight, int32_t buildingId,
                               int32_t objectCount, int32_t buildingLevel, double bHpPercent) {
    // Cells created earlier keep their values; only later ones copy the template.
    _hasTemplate = true;
    _template.color = color;
    _template.weight = weight;
    _template.buildingId = buildingId;
    _template.objectCount = objectCount;
    _template.buildingLevel = buildingLevel;
    _template.buildingHpPercent = bHpPercent;
}

// The key must be on the grid and its cell not yet created: a second call would wipe the values
// and count the cell twice.
MapNode* SceneMap::Create(int32_t key) {
    MapNode& cell = _cells[key];
    if (_hasTemplate) {
        cell = _template;
    } else {
        cell = MapNode{};
    }
    // Set after the copy, which overwrites x and y too. Key 199 gives x = 1, y = 3.
    cell.x = key / kWidth;
    cell.y = key % kWidth;
    _exists[key] = 1;
    SetBitAt(_existsBits.get(), cell.x, cell.y, true);
    ++_cellCount;
    Changed(cell);
    return &cell;
}

void SceneMap::Changed(const MapNode& cell) {
    // The key comes from the address, so `cell` must be an element of _cells, not a copy.
    const auto key = static_cast<int32_t>(&cell - _cells.get());
    _steps[key] = StepCell{cell.weight, cell.buildingId};
    SetBitAt(_wallBits.get(), key / kWidth, key % kWidth, cell.buildingLevel != 0);
}

const MapNode& SceneMap::GetMapNode(int32_t x, int32_t y) {
    return Take("GetMapNode", x, y);
}

MapNode& SceneMap::Take(const char* what, int32_t x, int32_t y) {
    // Checked before the key is built: (0, 196) would give key 196, which belongs to cell (1, 0).
    if (!InRange(x, y)) {
        std::string message = Format("SceneMap.{0}: cell ({1}, {2}) is outside the {3} by {4} grid",
                                     what, x, y, kLength, kWidth);
        Engine::Debug::LogAssertion(message);
        throw std::out_of_range(message);
    }
    int32_t key = Key(x, y);
    return _exists[key] ? _cells[key] : *Create(key);
}

void SceneMap::Set(int32_t x, int32_t y, int32_t color, int32_t weight, int32_t buildingId,
                   int32_t objectCount, int32_t buildingLevel, double bHpPercent) {
    MapNode& cell = Take("Set", x, y);
    cell.color = color;
    cell.weight = weight;
    cell.buildingId = buildingId;
    cell.objectCount = objectCount;
    cell.buildingLevel = buildingLevel;
    cell.buildingHpPercent = bHpPercent;
    Changed(cell);
}

void SceneMap::SetColor(int32_t x, int32_t y, int32_t value) {
    // Needs no Changed: the search's copies hold no colour, and no object count or HP percent
    // either.
    Take("SetColor", x, y).color = value;
}
void SceneMap::SetWeight(int32_t x, int32_t y, int32_t value) {
    MapNode& cell = Take("SetWeight", x, y);
    cell.weight = value;
    Changed(cell);
}
void SceneMap::SetBuildingId(int32_t x, int32_t y, int32_t value) {
    MapNode& cell = Take("SetBuildingId", x, y);
    cell.buildingId = value;
    Changed(cell);
}
void SceneMap::SetBuildingLevel(int32_t x, int32_t y, int32_t value) {
    MapNode& cell = Take("SetBuildingLevel", x, y);
    cell.buildingLevel = value;
    Changed(cell);
}
void SceneMap::SetObjectCount(int32_t x, int32_t y, int32_t value) {
    Take("SetObjectCount", x, y).objectCount = value;
}
void SceneMap::SetBuildingHpPercent(int32_t x, int32_t y, double percent) {
    Take("SetBuildingHpPercent", x, y).buildingHpPercent = percent;
}

}  // namespace Kiv::B3::Base
