#pragma once
// The battle grid: 196 by 196 optional cells that Lua fills and the path search reads.
//
// Cells live in one dense array so that their addresses stay fixed (Lua holds MapNode handles)
// and the search reads them without lookups; a flag per cell says whether it exists. Cells are
// never removed. Every change goes through the map, which keeps a compact copy of what a step
// costs (weight, building, wall or not) for the search: a fifth of the cells' memory.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "world/MapNode.h"

namespace Kiv::B3::Base {

class SceneMap : public Engine::Object {
public:
    static constexpr int32_t kLength = 196;
    static constexpr int32_t kWidth = 196;
    static constexpr int32_t kCellCount = kLength * kWidth;

    SceneMap();
    ~SceneMap() override;

    std::string TypeName() const override { return "Kiv.B3.Base.SceneMap"; }

    static bool InRange(int32_t x, int32_t y) {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(kLength) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(kWidth);
    }
    static int32_t Key(int32_t x, int32_t y) { return x * kWidth + y; }

    // The template: while set, every in-range cell exists, and a cell takes a copy of the
    // template's values when it is first touched.
    void SetDefaultValue(int32_t color, int32_t weight, int32_t buildingId, int32_t objectCount,
                         int32_t buildingLevel, double bHpPercent);
    const MapNode* defaultValue() const { return _hasTemplate ? &_template : nullptr; }

    // Setters create the cell; outside the grid they log an assertion and throw
    // std::out_of_range, leaving the grid unchanged.
    void Set(int32_t x, int32_t y, int32_t color, int32_t weight, int32_t buildingId,
             int32_t objectCount, int32_t buildingLevel, double bHpPercent);
    void SetColor(int32_t x, int32_t y, int32_t value);
    void SetWeight(int32_t x, int32_t y, int32_t value);
    void SetBuildingId(int32_t x, int32_t y, int32_t value);
    void SetBuildingLevel(int32_t x, int32_t y, int32_t value);
    void SetObjectCount(int32_t x, int32_t y, int32_t value);
    void SetBuildingHpPercent(int32_t x, int32_t y, double percent);

    // The cell or null: created on demand while a template is set; null outside the grid.
    const MapNode* Get(int32_t x, int32_t y) { return InRange(x, y) ? Find(Key(x, y)) : nullptr; }
    // The cell, created on demand (with the template's values or zeros); throws outside the grid.
    const MapNode& GetMapNode(int32_t x, int32_t y);

    // Whether the cell was created, without creating it.
    bool Exists(int32_t x, int32_t y) const { return InRange(x, y) && BitAt(existsBits(), x, y); }
    // Cells created so far.
    int32_t CellCount() const { return _cellCount; }

    // The raw arrays by cell key, for the search: a cell that does not exist reads as all zeros
    // with a zero flag.
    const MapNode* cellsData() const { return _cells.get(); }
    const uint8_t* existsData() const { return _exists.get(); }
    // The same flags as bits: row x holds column y at bit y of the kRowBytes bytes from
    // x * kRowBytes, so that one unaligned 64-bit read gives a cell's neighbours in that row.
    static constexpr int32_t kRowBytes = 32;
    const uint8_t* existsBits() const { return _existsBits.get(); }
    // The bit of cell (x, y), on the grid, in bit rows of that layout.
    static bool BitAt(const uint8_t* bits, int32_t x, int32_t y) {
        return (bits[x * kRowBytes + y / 8] >> (y % 8)) & 1u;
    }
    // What a step onto each cell reads, by cell key (zeros where no cell exists), and the cells
    // with a wall level other than 0 as bits in the layout of existsBits.
    struct StepCell {
        int32_t weight;
        int32_t buildingId;
    };
    const StepCell* stepCells() const { return _steps.get(); }
    const uint8_t* wallBits() const { return _wallBits.get(); }

    // Get by cell key (0 <= key < kCellCount); the search's access path.
    const MapNode* Find(int32_t key) {
        if (_exists[key]) return &_cells[key];
        return _hasTemplate ? Create(key) : nullptr;
    }

private:
    static void SetBitAt(uint8_t* bits, int32_t x, int32_t y, bool on) {
        uint8_t& byte = bits[x * kRowBytes + y / 8];
        const auto bit = uint8_t(1u << (y % 8));
        byte = on ? byte | bit : byte & uint8_t(~bit);
    }
    MapNode* Create(int32_t key);
    MapNode& Take(const char* what, int32_t x, int32_t y);
    // Brings the step copy of a changed cell up to date.
    void Changed(const MapNode& cell);

    std::unique_ptr<MapNode[]> _cells;
    std::unique_ptr<uint8_t[]> _exists;
    std::unique_ptr<uint8_t[]> _existsBits;
    std::unique_ptr<StepCell[]> _steps;
    std::unique_ptr<uint8_t[]> _wallBits;
    int32_t _cellCount = 0;
    bool _hasTemplate = false;
    MapNode _template;
};

}  // namespace Kiv::B3::Base
