// The placement grid: occupancy masks, change recording, the incremental recompute around the
// changed cells (checked against a plain recomputation of every cell), listeners and the
// failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "world/grid/PostTipsMapData.h"

namespace {

using Kiv::PostTipsMapData;

struct Lines : Kiv::IDebugger {
    std::vector<std::pair<Kiv::LogLevel, std::string>> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.emplace_back(e.Level, e.Message); }
    bool Has(Kiv::LogLevel level, const std::string& text) const {
        return std::find(lines.begin(), lines.end(), std::make_pair(level, text)) != lines.end();
    }
};

struct PlacementGridTest : ::testing::Test {
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

// The mask straight from the definition: a bit for every occupied position of the 3x3 block,
// positions outside the grid counting as occupied.
int PlainMask(const std::vector<std::vector<int>>& v, int initMap, int lockMap, int x, int y) {
    const int w = int(v.size()), h = w ? int(v[0].size()) : 0;
    int mask = 0;
    const int bits[3][3] = {{1, 2, 4}, {8, 16, 32}, {64, 128, 256}};  // [1 - dy][dx + 1]
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            const bool inside = px >= 0 && py >= 0 && px < w && py < h;
            const bool empty = inside && (v[px][py] == initMap || v[px][py] == lockMap);
            if (!empty) mask |= bits[1 - dy][dx + 1];
        }
    return mask;
}

TEST_F(PlacementGridTest, MasksFollowTheNeighbourhoodBits) {
    PostTipsMapData grid;
    grid.InitMapData(6, 5, 0, -1);
    grid.UpdateMapData(2, 2, 7);   // a lone occupied cell
    grid.UpdateMapData(0, 0, 3);   // a corner cell
    grid.UpdateMapData(4, 3, -1);  // locked: empty
    grid.UpdateWidget();
    struct Case {
        int x, y, mask;
    } cases[] = {
        {2, 2, 16},                           // alone
        {1, 3, 256},                          // its neighbour above-left sees it at (+1, -1)
        {3, 1, 1},                            // below-right sees it at (-1, +1)
        {2, 1, 2},                            // directly below
        {0, 0, 16 | 1 | 8 | 64 | 128 | 256},  // itself and the five outside positions
        {4, 3, 0},                            // locked, nothing around it occupied
    };
    for (const Case& c : cases) EXPECT_EQ(grid.GetWidget(c.x, c.y), c.mask) << c.x << "," << c.y;
    EXPECT_EQ(grid.GetEdgeNullState(2, 2).widget, 16);
    EXPECT_EQ(grid.GetWidget(-1, 0), 0);
    EXPECT_EQ(grid.GetWidget(6, 0), 0);
    EXPECT_FALSE(grid.CheckMapDataNull(2, 2, 0, 0));
    EXPECT_TRUE(grid.CheckMapDataNull(2, 2, 1, 0));
    EXPECT_TRUE(grid.CheckMapDataNull(4, 3, 0, 0));    // locked
    EXPECT_FALSE(grid.CheckMapDataNull(0, 0, -1, 0));  // outside is occupied
}

TEST_F(PlacementGridTest, ChangesAreRecordedOnceAndOnlyWhenTheValueChanges) {
    PostTipsMapData grid;
    grid.InitMapData(4, 4, 0, -1);
    grid.UpdateMapData(1, 1, 0);  // the value it has
    EXPECT_TRUE(grid.changeDatas().empty());
    EXPECT_FALSE(grid.NeedChangeWidget(1, 1));
    grid.UpdateMapData(1, 1, 5);
    grid.UpdateMapData(1, 1, 6);
    grid.UpdateMapData(3, 0, 2);
    ASSERT_EQ(grid.changeDatas().size(), 2u);
    EXPECT_EQ(grid.changeDatas()[0].w, 1);
    EXPECT_EQ(grid.changeDatas()[1].w, 3);
    EXPECT_TRUE(grid.NeedChangeWidget(1, 1));
    EXPECT_EQ(grid.GetMapData(1, 1), 6);
    grid.UpdateWidget();
    EXPECT_TRUE(grid.changeDatas().empty());
    EXPECT_FALSE(grid.NeedChangeWidget(1, 1));

    // A reset writes values but records nothing: the masks keep what they were.
    grid.ResetMapData();
    EXPECT_EQ(grid.GetMapData(1, 1), 0);
    grid.UpdateWidget();
    EXPECT_EQ(grid.GetWidget(1, 1), 16);
}

TEST_F(PlacementGridTest, FarChangesRecomputeExactlyTheirTwoBlocksOncePerListener) {
    PostTipsMapData grid;
    grid.InitMapData(12, 10, 0, -1);
    std::vector<std::pair<int, int>> first, second;
    grid.AddWidgetCallBack([&](const std::vector<Engine::Value>& a) {
        int64_t x, y;
        ASSERT_TRUE(a[0].TryInt(x) && a[1].TryInt(y));
        first.emplace_back(int(x), int(y));
    });
    grid.AddWidgetCallBack(nullptr);  // an empty entry is passed over
    grid.AddWidgetCallBack([&](const std::vector<Engine::Value>& a) {
        int64_t x, y;
        ASSERT_TRUE(a[0].TryInt(x) && a[1].TryInt(y));
        second.emplace_back(int(x), int(y));
    });
    grid.UpdateMapData(0, 9, 4);  // clipped by the corner: 2 x 2
    grid.UpdateMapData(7, 4, 4);  // a whole 3 x 3
    grid.UpdateWidget();
    std::vector<std::pair<int, int>> expected;
    for (int x = 0; x <= 1; ++x)
        for (int y = 8; y <= 9; ++y) expected.emplace_back(x, y);
    for (int x = 6; x <= 8; ++x)
        for (int y = 3; y <= 5; ++y) expected.emplace_back(x, y);
    EXPECT_EQ(first, expected);  // column by column, each once
    EXPECT_EQ(second, expected);

    // Nothing changed since: nothing is recomputed.
    first.clear();
    grid.UpdateWidget();
    EXPECT_TRUE(first.empty());

    // Callbacks off: masks are stored, nobody is told.
    grid.SetCallbackUpdate(false);
    grid.UpdateMapData(5, 5, 1);
    grid.UpdateWidget();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(grid.GetWidget(5, 5), 16);
    grid.SetCallbackUpdate(true);

    // Full mode recomputes every cell.
    grid.onlyUpdateChange = false;
    grid.UpdateMapData(5, 5, 0);
    grid.UpdateWidget();
    EXPECT_EQ(first.size(), 120u);
}

TEST_F(PlacementGridTest, ListenerEntriesKeepTheirIndexes) {
    PostTipsMapData grid;
    grid.InitMapData(3, 3, 0, -1);
    int calls[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid.AddWidgetCallBack([&calls, i](const auto&) { ++calls[i]; }), i + 1);
    grid.RemoveWidgetCallBack(1);
    grid.RemoveWidgetCallBack(7);  // out of range: nothing
    grid.RemoveWidgetCallBack(-1);
    EXPECT_EQ(grid.WidgetCallBackCount(), 3);
    grid.UpdateMapData(1, 1, 2);
    grid.UpdateWidget();
    EXPECT_EQ(calls[0], 9);
    EXPECT_EQ(calls[1], 0);
    EXPECT_EQ(calls[2], 9);
    grid.ClearWidgetCallBack();
    EXPECT_EQ(grid.WidgetCallBackCount(), 0);
    EXPECT_EQ(grid.AddWidgetCallBack(nullptr), 1);
}

TEST_F(PlacementGridTest, AListenerThatClearsTheListDuringARecomputeIsSafe) {
    PostTipsMapData grid;
    grid.InitMapData(3, 3, 0, -1);
    int calls = 0;
    grid.AddWidgetCallBack([&](const auto&) {
        ++calls;
        grid.ClearWidgetCallBack();
    });
    grid.AddWidgetCallBack([&](const auto&) { ++calls; });
    grid.UpdateMapData(1, 1, 2);
    grid.UpdateWidget();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(grid.GetWidget(2, 2), 1 | 2 | 4 | 32 | 64 | 256);  // still all recomputed
}

// Seeded random edits, recomputed incrementally after each batch, must leave every mask equal to
// a plain recomputation of the whole grid. The first full pass makes every mask valid; from then
// on only the 3x3 expansion keeps them so.
TEST_F(PlacementGridTest, IncrementalRecomputeMatchesAPlainRecomputationOnRandomEdits) {
    struct Case {
        const char* name;
        int w, h, initMap, lockMap, maxValue, batch, batches;
        unsigned seed;
    } cases[] = {
        {"one cell", 1, 1, 0, -1, 2, 1, 40, 1},
        {"one row", 9, 1, 0, -1, 2, 3, 40, 2},
        {"one column", 1, 9, 0, -1, 2, 3, 40, 3},
        {"small dense", 5, 5, 0, -1, 3, 6, 60, 4},
        {"wide sparse", 31, 7, 0, -1, 3, 2, 80, 5},
        {"lock equals free", 8, 8, 2, 2, 4, 5, 50, 6},
        {"free is not zero", 10, 6, 3, 1, 5, 4, 50, 7},
        {"large batches", 16, 16, 0, -1, 2, 60, 20, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(c.seed);
        PostTipsMapData grid;
        grid.InitMapData(c.w, c.h, c.initMap, c.lockMap);
        std::vector<std::vector<int>> values(size_t(c.w), std::vector<int>(size_t(c.h), c.initMap));
        std::set<std::pair<int, int>> announced;
        grid.AddWidgetCallBack([&](const std::vector<Engine::Value>& a) {
            int64_t x, y;
            ASSERT_TRUE(a[0].TryInt(x) && a[1].TryInt(y));
            EXPECT_TRUE(announced.emplace(int(x), int(y)).second) << "announced twice";
        });
        grid.onlyUpdateChange = false;
        grid.UpdateMapData(0, 0, c.initMap + 1);
        grid.UpdateMapData(0, 0, c.initMap);
        grid.UpdateWidget();
        grid.onlyUpdateChange = true;
        auto value = std::uniform_int_distribution<int>(-1, c.maxValue);
        auto px = std::uniform_int_distribution<int>(-1, c.w);  // some edits fall outside
        auto py = std::uniform_int_distribution<int>(-1, c.h);
        for (int b = 0; b < c.batches; ++b) {
            announced.clear();
            std::set<std::pair<int, int>> expected;
            for (int e = 0; e < c.batch; ++e) {
                const int x = px(rng), y = py(rng), v = value(rng);
                const bool inside = x >= 0 && y >= 0 && x < c.w && y < c.h;
                if (inside && values[x][y] != v)
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < c.w && y + dy < c.h)
                                expected.emplace(x + dx, y + dy);
                if (inside) values[x][y] = v;
                grid.UpdateMapData(x, y, v);
            }
            grid.UpdateWidget();
            EXPECT_EQ(announced, expected) << "batch " << b;
            for (int x = 0; x < c.w; ++x)
                for (int y = 0; y < c.h; ++y)
                    ASSERT_EQ(grid.GetWidget(x, y), PlainMask(values, c.initMap, c.lockMap, x, y))
                        << "batch " << b << " cell " << x << "," << y;
        }
    }
}

TEST_F(PlacementGridTest, OutOfRangeReadsAndWritesFailAsDocumented) {
    PostTipsMapData grid;
    grid.InitMapData(3, 2, 0, -1);
    EXPECT_EQ(grid.GetMapData(3, 0), -1);
    EXPECT_TRUE(log->Has(Kiv::LogLevel::Error, "获取的宽度值超过地图数据宽度"));
    EXPECT_EQ(grid.GetMapData(0, 2), -1);
    EXPECT_TRUE(log->Has(Kiv::LogLevel::Error, "获取的宽度值超过地图数据高度"));
    EXPECT_THROW(grid.GetMapData(-1, 0), std::out_of_range);
    EXPECT_THROW(grid.GetMapData(0, -1), std::out_of_range);

    grid.UpdateMapData(5, -2, 9);
    EXPECT_TRUE(log->Has(Kiv::LogLevel::Info, "PostTipsMapData.UpdateMapData - w = 5, h = -2"));
    EXPECT_TRUE(grid.changeDatas().empty());

    // Pairs of coordinates only; a short y list changes nothing.
    EXPECT_THROW(grid.UpdateMapDatas({0, 1, 2}, {0, 1}, 4), std::invalid_argument);
    EXPECT_EQ(grid.GetMapData(0, 0), 0);
    grid.UpdateMapDatas({0, 2}, {1, 0}, 4);
    EXPECT_EQ(grid.GetMapData(0, 1), 4);
    EXPECT_EQ(grid.GetMapData(2, 0), 4);

    // A size that cannot be made is logged and leaves the grid as it was.
    grid.InitMapData(-4, 2, 7, 8);
    ASSERT_FALSE(log->lines.empty());
    EXPECT_EQ(log->lines.back().first, Kiv::LogLevel::Error);
    EXPECT_EQ(
        log->lines.back().second.rfind("PostTipsMapData.InitMapData - width -4, height 2 - ", 0),
        0u);
    EXPECT_EQ(grid.width, 3);
    EXPECT_EQ(grid.initMap, 0);
    EXPECT_EQ(grid.GetMapData(0, 1), 4);
}

// Lua writes width and height directly; cells past the storage never reach it.
TEST_F(PlacementGridTest, SizeFieldsWrittenWithoutInitStayWithinTheStorage) {
    PostTipsMapData grid;
    grid.InitMapData(3, 3, 0, -1);
    grid.UpdateMapData(1, 1, 2);
    grid.width = 50;
    grid.height = 4;
    EXPECT_THROW(grid.GetMapData(40, 0), std::out_of_range);
    grid.UpdateMapData(40, 0, 1);
    EXPECT_TRUE(log->Has(Kiv::LogLevel::Info, "PostTipsMapData.UpdateMapData - w = 40, h = 0"));
    EXPECT_EQ(grid.GetWidget(40, 0), 0);
    EXPECT_FALSE(grid.NeedChangeWidget(40, 0));
    grid.UpdateWidget();  // the change recorded earlier, clipped to the storage
    grid.UpdateMapData(0, 1, 3);
    grid.onlyUpdateChange = false;
    grid.UpdateWidget();
    EXPECT_FALSE(grid.CheckMapDataNull(40, 3, 0, 0));
}

TEST_F(PlacementGridTest, ReInitialisingResetsValuesAndMasks) {
    PostTipsMapData grid;
    grid.InitMapData(4, 4, 0, -1);
    grid.UpdateMapData(1, 1, 5);
    grid.UpdateWidget();
    grid.InitMapData(4, 4, 2, 1);  // same size
    EXPECT_EQ(grid.GetMapData(1, 1), 2);
    EXPECT_EQ(grid.GetWidget(1, 1), 0);
    grid.InitMapData(6, 3, 0, -1);  // new size
    EXPECT_EQ(grid.width, 6);
    EXPECT_EQ(grid.height, 3);
    EXPECT_EQ(grid.GetWidget(5, 2), 0);
    grid.UpdateMapData(5, 2, 1);
    grid.UpdateWidget();
    EXPECT_EQ(grid.GetWidget(5, 2), 511 - 8 - 128 - 64);
}

TEST_F(PlacementGridTest, TheProcessWideGridIsOne) {
    EXPECT_EQ(PostTipsMapData::Instance(), PostTipsMapData::Instance());
    EXPECT_EQ(PostTipsMapData::Instance()->lockMap, -1);
    EXPECT_TRUE(PostTipsMapData::Instance()->onlyUpdateChange);
}

}  // namespace
