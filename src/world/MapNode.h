#pragma once
// One cell of the battle grid, as Lua mirrors it from the game state.
#include <cstdint>

namespace Kiv::B3::Base {

// Cell colour codes. Only red means something to the path search (never an attack position);
// the others belong to the scripts.
struct MapColor {
    static constexpr int32_t black = 1001;
    static constexpr int32_t gray = 1002;
    static constexpr int32_t white = 1003;
    static constexpr int32_t red = 1004;
    static constexpr int32_t green = 1005;
};

class MapNode {
public:
    int32_t color = 0;
    int32_t weight = 0;         // cost of stepping onto the cell
    int32_t buildingId = 0;     // building covering the cell, 0 for none
    int32_t buildingLevel = 0;  // wall level, 0 for no wall
    int32_t x = 0;              // column, set when the cell is created
    int32_t y = 0;              // row, set when the cell is created
    int32_t objectCount = 0;    // units standing on the cell
    double buildingHpPercent = 0;
};

}  // namespace Kiv::B3::Base
