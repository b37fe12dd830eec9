// Page arithmetic of the square overlay atlas and of the wall texture's page table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "util/Debugger.h"
#include "world/grid/BuildingLateMapData.h"
#include "world/grid/PostTipsBase.h"

namespace {

using Kiv::BuildingLateMapData;
using Kiv::PostTipsBase;

// Keeps the text of warnings and drops every other level, so a test can compare the whole list
// without noise from info or error lines.
struct Warnings : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override {
        if (e.Level == Kiv::LogLevel::Warning) lines.push_back(e.Message);
    }
};

// The same pointer is added and removed, so the listener is taken off again after each test. A new
// fixture is made per test, so lines starts empty.
struct PlacementAtlasTest : ::testing::Test {
    std::shared_ptr<Warnings> log = std::make_shared<Warnings>();
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
};

// Pages count from 1, left to right and then upwards. For 64 pages the side is 8; page 27 has the
// zero-based number 26 = 3 * 8 + 2, so it is in column 2 and row 3, with its left edge at 2 / 8 =
// 0.25 and its bottom at 3 / 8 = 0.375.
TEST_F(PlacementAtlasTest, PageCornersRunAlongUThenUpAlongV) {
    struct Case {
        int pages, index;
        float left, bottom, right, top;
    } cases[] = {
        {64, 1, 0, 0, 0.125f, 0.125f},
        {64, 8, 0.875f, 0, 1, 0.125f},
        {64, 9, 0, 0.125f, 0.125f, 0.25f},
        {64, 64, 0.875f, 0.875f, 1, 1},
        {64, 0, 0.875f, 0.875f, 1, 1},  // 0 stands for the last page
        {64, 27, 0.25f, 0.375f, 0.375f, 0.5f},
        {9, 1, 0, 0, 1 / 3.f, 1 / 3.f},
        {9, 5, 1 / 3.f, 1 / 3.f, 2 / 3.f, 2 / 3.f},
        {9, 9, 2 / 3.f, 2 / 3.f, 1, 1},
        {1, 1, 0, 0, 1, 1},
        {1, 0, 0, 0, 1, 1},
        {4, 3, 0, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        const auto& p = PostTipsBase::GetUvPoints(c.pages, c.index);
        const std::string at = std::to_string(c.pages) + "/" + std::to_string(c.index);
        // (left, bottom), (left, top), (right, top), (right, bottom)
        EXPECT_FLOAT_EQ(p[0].x, c.left) << at;
        EXPECT_FLOAT_EQ(p[0].y, c.bottom) << at;
        EXPECT_FLOAT_EQ(p[1].x, c.left) << at;
        EXPECT_FLOAT_EQ(p[1].y, c.top) << at;
        EXPECT_FLOAT_EQ(p[2].x, c.right) << at;
        EXPECT_FLOAT_EQ(p[2].y, c.top) << at;
        EXPECT_FLOAT_EQ(p[3].x, c.right) << at;
        EXPECT_FLOAT_EQ(p[3].y, c.bottom) << at;
    }
    // Every count above is a perfect square, so none of them may warn.
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(PlacementAtlasTest, TheAnswerIsOneSharedBuffer) {
    const auto& first = PostTipsBase::GetUvPoints(64, 1);
    // Plain auto copies the corners here, while first and second stay references. A caller that
    // needs an answer after the next GetUvPoints call has to copy it in this way.
    const auto copy = first;
    const auto& second = PostTipsBase::GetUvPoints(64, 64);
    EXPECT_EQ(&first, &second);
    EXPECT_FLOAT_EQ(first[2].x, 1);  // the earlier answer now reads the later page
    EXPECT_FLOAT_EQ(copy[2].x, 0.125f);
}

TEST_F(PlacementAtlasTest, APageCountThatIsNoSquareWarnsAndGoesOn) {
    // 8 pages: r = 2.83, s = 2; page 3 is row 2, column 1, each page 1 / r wide.
    const auto p = PostTipsBase::GetUvPoints(8, 3);
    // Comparing the whole list also proves that the warning came exactly once.
    ASSERT_EQ(log->lines, std::vector<std::string>{"8不能被开平方"});
    // e is about 0.354. The page's right edge is at one page width and its top at two, about
    // 0.707, so the pages do not fill the texture up to 1.
    const float e = 1 / std::sqrt(8.f);
    EXPECT_FLOAT_EQ(p[2].x, e);
    EXPECT_FLOAT_EQ(p[2].y, 2 * e);
    // No page at all: a warning and zero corners, never a division by zero.
    for (int pages : {0, -4}) {
        // Lines from the previous calls would otherwise break the exact comparison below.
        log->lines.clear();
        const auto& z = PostTipsBase::GetUvPoints(pages, 1);
        EXPECT_EQ(log->lines, std::vector<std::string>{std::to_string(pages) + "不能被开平方"});
        for (const auto& v : z) EXPECT_EQ(v, Engine::Vector2(0, 0));
    }
}

// The page table and the page count are static and outlive a test, so both are reset before and
// after. Nine pages make a block of 3 x 3 cells.
struct WallTable : PlacementAtlasTest {
    void SetUp() override {
        PlacementAtlasTest::SetUp();
        BuildingLateMapData::ClearWallAllUvPoint();
        BuildingLateMapData::SetWallMapPageCount(9);
    }
    void TearDown() override {
        BuildingLateMapData::ClearWallAllUvPoint();
        BuildingLateMapData::SetWallMapPageCount(9);
        PlacementAtlasTest::TearDown();
    }
};

// The expected pages fit ((y + 1) % 3) * 3 + x % 3 + 1. For cell (5, 7) that is 2 * 3 + 2 + 1 = 9,
// and for (0, 2) it is 0 + 0 + 1 = 1.
TEST_F(WallTable, CellsRepeatTheTextureEverySCells) {
    BuildingLateMapData::InitWallAllUvPoint(12, 12);
    struct Case {
        int x, y, page;
    } cases[] = {
        {0, 2, 1},   {1, 2, 2}, {2, 2, 3},  // a block's bottom row of pages
        {0, 0, 4},   {0, 1, 7},             // the rows above it in the texture
        {3, 5, 1},   {4, 5, 2}, {5, 7, 9},  // the next block
        {11, 11, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildingLateMapData::GetWallPage(c.x, c.y), c.page) << c.x << "," << c.y;
        const auto* data = BuildingLateMapData::GetWallUvPointData(c.x, c.y);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetPageIndex(), c.page);
        const auto& expected = PostTipsBase::GetUvPoints(9, c.page);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(data->GetUvPoint(k), expected[size_t(k)]);
    }
    const auto* full = BuildingLateMapData::GetFullWallUvPointData();
    ASSERT_NE(full, nullptr);
    // The same corner order as GetUvPoints, stretched over the whole texture.
    const std::vector<Engine::Vector2> whole{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(full->GetUvPoints(), whole);
    // The table covers x from 0 to 11, so 12 is the first column outside. The page reads as 0,
    // which no real cell has, and the data pointer as null.
    EXPECT_EQ(BuildingLateMapData::GetWallPage(12, 0), 0);  // outside the table
    EXPECT_EQ(BuildingLateMapData::GetWallUvPointData(12, 0), nullptr);
}

// A second init does nothing while a table exists, even if the page count has changed. Cell (0, 1)
// tells the two apart: it is page 1 with four pages and page 7 with nine.
TEST_F(WallTable, TheTableIsBuiltOncePerClear) {
    BuildingLateMapData::SetWallMapPageCount(4);
    BuildingLateMapData::InitWallAllUvPoint(6, 6);
    EXPECT_EQ(BuildingLateMapData::GetWallPage(0, 1), 1);
    BuildingLateMapData::SetWallMapPageCount(9);
    BuildingLateMapData::InitWallAllUvPoint(6, 6);  // kept
    EXPECT_EQ(BuildingLateMapData::GetWallPage(0, 1), 1);
    EXPECT_EQ(BuildingLateMapData::GetWallPage(1, 1), 2);
    BuildingLateMapData::ClearWallAllUvPoint();
    EXPECT_EQ(BuildingLateMapData::GetWallUvPointData(0, 0), nullptr);  // logged, no crash
    EXPECT_EQ(BuildingLateMapData::GetFullWallUvPointData(), nullptr);
    BuildingLateMapData::InitWallAllUvPoint(6, 6);
    // Clearing drops the table but not the page count, so the nine set earlier takes effect now.
    EXPECT_EQ(BuildingLateMapData::GetWallPage(0, 1), 7);
    EXPECT_EQ(BuildingLateMapData::GetWallPage(0, 2), 1);
}

}  // namespace
