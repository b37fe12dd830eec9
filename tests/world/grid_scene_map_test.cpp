/*
 * Checks a 196 by 196 grid whose cells come into existence on the first write, or on a first read
 * once a template is set. The tests follow one map from empty through setters, template and
 * failing calls, and use CellCount to prove which calls made a cell and which did not. The last
 * test drives a map with random writes and compares its cell array with the compact step array and
 * the wall bits, which hold the same facts a second time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "world/SceneMap.h"

namespace {

using Kiv::B3::Base::MapNode;
using Kiv::B3::Base::SceneMap;

TEST(GridSceneMapTest, CellsExistOnlyOnceSetAndKeepTheirAddress) {
    SceneMap map;
    EXPECT_EQ(map.Get(3, 4), nullptr);
    EXPECT_EQ(map.CellCount(), 0);

    // objectCount comes before buildingLevel in Set.
    map.Set(3, 4, 1003, 7, 12, 5, 2, 0.25);
    // Kept until the end of the test, where the address is compared after nearly two hundred
    // further cells were made.
    const MapNode* cell = map.Get(3, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->x, 3);
    EXPECT_EQ(cell->y, 4);
    EXPECT_EQ(cell->color, 1003);
    EXPECT_EQ(cell->weight, 7);
    EXPECT_EQ(cell->buildingId, 12);
    EXPECT_EQ(cell->objectCount, 5);
    EXPECT_EQ(cell->buildingLevel, 2);
    EXPECT_EQ(cell->buildingHpPercent, 0.25);

    map.SetColor(0, 195, 1004);
    map.SetWeight(195, 0, 9);
    map.SetBuildingId(195, 195, 3);
    map.SetBuildingLevel(1, 1, 4);
    map.SetObjectCount(2, 2, 6);
    map.SetBuildingHpPercent(4, 3, 0.5);
    EXPECT_EQ(map.Get(0, 195)->color, 1004);
    EXPECT_EQ(map.Get(195, 0)->weight, 9);
    EXPECT_EQ(map.Get(195, 195)->buildingId, 3);
    EXPECT_EQ(map.Get(1, 1)->buildingLevel, 4);
    EXPECT_EQ(map.Get(2, 2)->objectCount, 6);
    EXPECT_EQ(map.Get(4, 3)->buildingHpPercent, 0.5);
    // A single setter leaves the other fields of a new cell at zero.
    EXPECT_EQ(map.Get(195, 0)->color, 0);
    // The full Set and the six single setters went to seven different cells. The reads add none,
    // since no template is set.
    EXPECT_EQ(map.CellCount(), 7);
    // Lua holds handles: creating other cells never moves a cell.
    for (int x = 0; x < 196; ++x) map.SetWeight(x, 100, 1);
    EXPECT_EQ(map.Get(3, 4), cell);
    // Off the grid Get answers null, while the setters and GetMapNode throw.
    EXPECT_EQ(map.Get(-1, 0), nullptr);
    EXPECT_EQ(map.Get(0, 196), nullptr);
}

TEST(GridSceneMapTest, TemplateFillsCellsWhenFirstTouched) {
    SceneMap map;
    // Written before any template exists, so its weight of 3 later shows that SetDefaultValue
    // leaves existing cells alone.
    map.Set(1, 1, 1001, 3, 0, 0, 0, 0);
    map.SetDefaultValue(1003, 2, 8, 1, 0, 0.75);
    // Exists must not create the cell it asks about; Get on the next line does.
    EXPECT_FALSE(map.Exists(5, 6));
    const MapNode* made = map.Get(5, 6);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(map.Exists(5, 6));
    EXPECT_EQ(made->x, 5);
    EXPECT_EQ(made->y, 6);
    EXPECT_EQ(made->color, 1003);
    EXPECT_EQ(made->weight, 2);
    EXPECT_EQ(made->buildingId, 8);
    EXPECT_EQ(made->objectCount, 1);
    EXPECT_EQ(made->buildingHpPercent, 0.75);
    // Existing cells keep their values; later template values reach only new cells.
    EXPECT_EQ(map.Get(1, 1)->weight, 3);
    map.SetDefaultValue(1002, 9, 0, 0, 0, 1);
    EXPECT_EQ(map.Get(5, 6)->weight, 2);
    EXPECT_EQ(map.Get(7, 7)->weight, 9);
    EXPECT_EQ(map.GetMapNode(8, 8).color, 1002);
    EXPECT_EQ(map.Get(196, 0), nullptr);
    // Cells (1, 1), (5, 6), (7, 7) and (8, 8). The read at x 196 made none, even with a template
    // set.
    EXPECT_EQ(map.CellCount(), 4);
    ASSERT_NE(map.defaultValue(), nullptr);
    EXPECT_EQ(map.defaultValue()->weight, 9);
}

TEST(GridSceneMapTest, OutOfRangeSettersLogAnAssertionAndChangeNothing) {
    std::vector<std::string> asserts;
    int handler = Engine::Debug::AddHandler(
        [&](Engine::LogType type, const std::string& message, const std::string&) {
            if (type == Engine::LogType::Assert) asserts.push_back(message);
        });
    SceneMap map;
    map.Set(0, 0, 1, 1, 1, 1, 1, 1);
    // Each pair breaks one bound and keeps the other coordinate valid, so no bound can hide behind
    // another.
    const std::vector<std::pair<int32_t, int32_t>> bad = {{-1, 0}, {196, 0}, {0, -1}, {0, 196}};
    const std::vector<std::function<void(int32_t, int32_t)>> setters = {
        [&](int32_t x, int32_t y) { map.Set(x, y, 1, 1, 1, 1, 1, 1); },
        [&](int32_t x, int32_t y) { map.SetColor(x, y, 1); },
        [&](int32_t x, int32_t y) { map.SetWeight(x, y, 1); },
        [&](int32_t x, int32_t y) { map.SetBuildingId(x, y, 1); },
        [&](int32_t x, int32_t y) { map.SetBuildingLevel(x, y, 1); },
        [&](int32_t x, int32_t y) { map.SetObjectCount(x, y, 1); },
        [&](int32_t x, int32_t y) { map.SetBuildingHpPercent(x, y, 1); },
        [&](int32_t x, int32_t y) { map.GetMapNode(x, y); },
    };
    for (const auto& [x, y] : bad) {
        for (const auto& set : setters) EXPECT_THROW(set(x, y), std::out_of_range);
    }
    Engine::Debug::RemoveHandler(handler);
    // One assertion per failed call: 4 positions times 8 setters make 32.
    EXPECT_EQ(asserts.size(), bad.size() * setters.size());
    // The outer loop runs over the positions, so the first message belongs to (-1, 0).
    EXPECT_NE(asserts.front().find("(-1, 0)"), std::string::npos) << asserts.front();
    EXPECT_EQ(map.CellCount(), 1);
}

// The search reads a compact copy of weight, building and wall; it must follow every way a cell
// changes, or paths go wrong without any error.
void ExpectStepCopyMatches(const SceneMap& map) {
    // Cells never set are compared too. A key is x * kWidth + y, so y runs fastest: key kWidth + 3
    // is cell (1, 3).
    for (int32_t key = 0; key < SceneMap::kCellCount; ++key) {
        const MapNode& cell = map.cellsData()[key];
        const SceneMap::StepCell& step = map.stepCells()[key];
        const int32_t x = key / SceneMap::kWidth, y = key % SceneMap::kWidth;
        const bool wall = SceneMap::BitAt(map.wallBits(), x, y);
        ASSERT_EQ(step.weight, cell.weight) << x << "," << y;
        ASSERT_EQ(step.buildingId, cell.buildingId) << x << "," << y;
        // Any level other than zero is a wall, negative ones included.
        ASSERT_EQ(wall, cell.buildingLevel != 0) << x << "," << y;
    }
}

TEST(GridSceneMapTest, StepCopyFollowsEveryChange) {
    SceneMap map;
    std::mt19937 rng(5);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    // Every way a cell can change; the last two make cells from the template, if one is set.
    const std::vector<std::function<void(int32_t, int32_t, int32_t)>> writes = {
        [&](int32_t x, int32_t y, int32_t v) {
            map.Set(x, y, 1003, v, pick(0, 2), 0, pick(0, 2), 1);
        },
        [&](int32_t x, int32_t y, int32_t v) { map.SetWeight(x, y, v); },
        [&](int32_t x, int32_t y, int32_t v) { map.SetBuildingId(x, y, v); },
        [&](int32_t x, int32_t y, int32_t v) { map.SetBuildingLevel(x, y, v); },
        [&](int32_t x, int32_t y, int32_t v) { map.SetColor(x, y, v); },
        [&](int32_t x, int32_t y, int32_t) { map.Get(x, y); },
        [&](int32_t x, int32_t y, int32_t) { map.GetMapNode(x, y); },
    };
    for (int round = 0; round < 3; ++round) {
        if (round == 1) map.SetDefaultValue(1003, 4, 77, 0, 2, 0.5);  // template cells are walls
        for (int i = 0; i < 4000; ++i) {
            // The values include 0, so a level can fall back to zero and its wall bit must be
            // cleared again.
            const int32_t x = pick(0, 195), y = pick(0, 195), v = pick(-2, 3);
            writes[static_cast<size_t>(pick(0, int32_t(writes.size()) - 1))](x, y, v);
        }
        // The map is not reset between rounds, so the later checks also cover cells made before
        // the template was set.
        ExpectStepCopyMatches(map);
    }
}

}  // namespace
