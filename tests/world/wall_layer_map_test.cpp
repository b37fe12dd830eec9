// The wall layer's grid: temporary values that read as free, the smaller-state writer, and the
// reads outside the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "world/grid/BuildingLateMapData.h"

namespace {

using Kiv::BuildingLateMapData;

struct Lines : Kiv::IDebugger {
    std::vector<std::pair<Kiv::LogLevel, std::string>> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.emplace_back(e.Level, e.Message); }
};

struct WallLayerMapTest : ::testing::Test {
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    BuildingLateMapData layer;
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        layer.InitMapData(5, 4, 0, -1);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(WallLayerMapTest, TheSmallerStateWinsAndTemporaryCellsReadFree) {
    layer.UpdateLateMapData(2, 2, 5, 3);
    EXPECT_EQ(layer.GetMapData(2, 2), 3);
    layer.UpdateLateMapData(2, 2, 4, 4);  // not smaller than 3
    EXPECT_EQ(layer.GetMapData(2, 2), 3);
    layer.UpdateLateMapData(2, 2, 9, 2);
    EXPECT_EQ(layer.GetMapData(2, 2), 2);
    EXPECT_EQ(layer.GetTempData(2, 2), 2);
    ASSERT_EQ(layer.changeDatas().size(), 1u);  // a real change, recorded once

    layer.isCheckTempData = true;
    EXPECT_EQ(layer.GetMapData(2, 2), 0);
    EXPECT_TRUE(layer.IsEmpty(2, 2));
    layer.UpdateMapData(3, 3, 7);  // a plain write leaves no temporary value
    EXPECT_EQ(layer.GetMapData(3, 3), 7);
    layer.InitTempData();
    EXPECT_EQ(layer.GetMapData(2, 2), 2);
    layer.isCheckTempData = false;

    // Masks read through the same rule.
    layer.UpdateWidget();
    EXPECT_EQ(layer.GetWidget(2, 2), 16 | 4);
}

TEST_F(WallLayerMapTest, ReadsOutsideTheGridWarnAndAnswerFree) {
    struct Case {
        int w, h;
        const char* text;
    } cases[] = {
        {5, 0, "获取的宽度值超过地图数据宽度"},
        {-1, 0, "获取的宽度值超过地图数据宽度"},
        {0, 4, "获取的宽度值超过地图数据高度"},
        {0, -3, "获取的宽度值超过地图数据高度"},
    };
    for (const Case& c : cases) {
        log->lines.clear();
        EXPECT_EQ(layer.GetMapData(c.w, c.h), 0);
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].first, Kiv::LogLevel::Warning);
        EXPECT_EQ(log->lines[0].second, c.text);
    }
    // Outside is still occupied for the masks, without a warning.
    log->lines.clear();
    EXPECT_FALSE(layer.CheckMapDataNull(0, 0, -1, 0));
    EXPECT_TRUE(log->lines.empty());

    // A write outside: the read warns, the write logs its line, nothing changes.
    layer.UpdateLateMapData(7, 1, 3, 3);
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines[1].second, "PostTipsMapData.UpdateMapData - w = 7, h = 1");
    EXPECT_TRUE(layer.changeDatas().empty());
}

}  // namespace
