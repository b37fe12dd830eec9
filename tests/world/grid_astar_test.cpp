#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "world/AStar.h"
#include "world/SceneMap.h"

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::MapColor;
using Kiv::B3::Base::SceneMap;
using Result = std::vector<int32_t>;

class GridAStarTest : public ::testing::Test {
protected:
    GridAStarTest() : map(std::make_shared<SceneMap>()), engine(16) { engine.SetMap(map); }

    // Plain walkable cells of weight 1 over the rectangle.
    void Floor(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t weight = 1) {
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y) map->Set(x, y, MapColor::white, weight, 0, 0, 0, 1);
    }
    Result Query(int32_t gx, int32_t gy) {
        engine.SetGoal(gx, gy);
        return engine.Search();
    }

    std::shared_ptr<SceneMap> map;
    AStar engine;
};

TEST_F(GridAStarTest, CorridorGivesTheWalkFromMoverToAttackPosition) {
    Floor(0, 0, 2, 0);
    engine.SetGoal(2, 0);
    engine.AddStartPath(0, 0, 123, 0, 7);
    EXPECT_EQ(engine.Search(), (Result{3, 7, 2, 0, 1, 0, 0, 0}));
}

TEST_F(GridAStarTest, GoalOnAStartIsThatStartAlone) {
    Floor(0, 0, 4, 4);
    engine.SetGoal(2, 2);
    engine.AddStartRadius(2, 2, 1, 0, 9);
    EXPECT_EQ(engine.Search(), (Result{5, 9, 2, 2}));
}

TEST_F(GridAStarTest, UnreachableOrMissingGoalAndNoStartsFail) {
    Floor(0, 0, 2, 0);
    Floor(5, 0, 6, 0);
    engine.SetGoal(6, 0);
    engine.AddStartPath(0, 0, 0, 0, 1);
    EXPECT_EQ(engine.Search(), (Result{3, 0}));  // the island of three cells, explored whole
    engine.Clear();
    EXPECT_EQ(Query(6, 0), (Result{0, 0}));
    engine.Clear();
    engine.AddStartPath(4, 0, 0, 0, 1);  // no cell there: not a start
    EXPECT_EQ(engine.searchCount(), 0);
    EXPECT_EQ(Query(2, 0), (Result{0, 0}));
}

TEST_F(GridAStarTest, DuplicateStartsKeepTheCheaperOrTheFirst) {
    Floor(0, 0, 2, 0);
    struct Case {
        double g1, g2;
        int32_t expectedBuilding, expectedCount;
    };
    // The second start replaces the first only when strictly cheaper; only a replacement counts.
    for (const Case& c : {Case{2, 1, 2, 2}, Case{1, 1, 1, 1}, Case{1, 2, 1, 1}}) {
        engine.Clear();
        engine.SetGoal(2, 0);
        engine.AddStartPath(0, 0, 0, c.g1, 1);
        engine.AddStartPath(0, 0, 0, c.g2, 2);
        EXPECT_EQ(engine.searchCount(), c.expectedCount);
        Result r = engine.Search();
        EXPECT_EQ(r[1], c.expectedBuilding) << c.g1 << " then " << c.g2;
        EXPECT_EQ(r.size(), 8u);
    }
}

TEST_F(GridAStarTest, EqualScoresLeaveInTheOrderFirstEnqueued) {
    Floor(0, 0, 2, 0);
    // Both starts reach the goal between them at the same score; the first one added wins.
    for (bool leftFirst : {true, false}) {
        engine.Clear();
        engine.SetGoal(1, 0);
        if (leftFirst) engine.AddStartPath(0, 0, 0, 0, 1);
        engine.AddStartPath(2, 0, 0, 0, 2);
        if (!leftFirst) engine.AddStartPath(0, 0, 0, 0, 1);
        EXPECT_EQ(engine.Search(),
                  leftFirst ? (Result{3, 1, 1, 0, 0, 0}) : (Result{3, 2, 1, 0, 2, 0}));
    }
}

TEST_F(GridAStarTest, RedCellsAreNeverStartsButArePassable) {
    Floor(0, 0, 4, 0);
    map->SetColor(1, 0, MapColor::red);
    map->SetColor(3, 0, MapColor::red);
    engine.SetAttackRange(10);
    engine.SetGoal(4, 0);
    // The box holds every cell of the row, but only the white ones become starts.
    engine.AddStart(0, 0, 3, 0, 0, 5, 0, 0, 0, 0);
    EXPECT_EQ(engine.searchCount(), 2);
    // The path from the start at (2, 0) crosses the red cell (3, 0).
    EXPECT_EQ(engine.Search(), (Result{5, 5, 4, 0, 3, 0, 2, 0}));
    engine.Clear();
    engine.SetGoal(4, 0);
    engine.AddStartRadius(2, 0, 2, 0, 5);  // (1,0) and (3,0) are red
    EXPECT_EQ(engine.searchCount(), 3);
}

TEST_F(GridAStarTest, AttackRangeUsesSquaredDistanceToTheRectangle) {
    Floor(0, 0, 9, 9);
    engine.SetAttackRange(2);
    engine.SetGoal(9, 9);
    // Building 4..5 by 4..5 with range 2: per-axis gaps (0,0) (0,1) (0,2) (1,0) (2,0) (1,1) are
    // in, (1,2) and (2,1) are out; the footprint itself counts.
    engine.AddStart(0, 0, 9, 9, 0, 1, 4, 4, 5, 5);
    EXPECT_EQ(engine.searchCount(), 2 * 6 + 2 * 4 + 2 * 2);
    EXPECT_EQ(AStar::GetDistance(1, 1, 4, 4, 5, 5), 18.0);
    EXPECT_EQ(AStar::GetDistance(4.5, 7, 4, 4, 5, 5), 4.0);
    EXPECT_EQ(AStar::GetDistance(1, 2, 4, 6), 25.0);
}

TEST_F(GridAStarTest, HeuristicIsTheOctileApproximationInIntegers) {
    engine.SetGoal(0, 0);
    EXPECT_EQ(engine.FScore(16, 16), 21.0);
    EXPECT_EQ(engine.FScore(-16, 16), 21.0);
    EXPECT_EQ(engine.FScore(7, 3), 10 - 1 - 0 + 0);
    engine.SetSearchIsXY4(true);
    EXPECT_EQ(engine.FScore(16, 16), 32.0);
    EXPECT_EQ(AStar::GetMapIndex(2, 5), 2 * 196 + 5);
}

TEST_F(GridAStarTest, StepCosts) {
    Floor(0, 0, 3, 3, 4);
    for (int32_t x = 1; x <= 2; ++x)
        for (int32_t y = 1; y <= 2; ++y) map->Set(x, y, MapColor::gray, 50, 77, 0, 0, 1);
    map->Set(3, 0, MapColor::gray, 6, 88, 0, 0, 1);
    map->Set(0, 3, MapColor::black, 3, 99, 0, 2, 0.05);  // wall level 2, nearly broken
    engine.SetWallFixedValue(std::vector<double>{5, 2.5, -20});
    struct Case {
        int32_t cx, cy, nx, ny;
        bool addNear;
        double cost;
    };
    const Case cases[] = {
        {0, 0, 1, 0, false, 4},                  // straight onto plain ground
        {0, 0, 1, 1, false, 50.414},             // onto a building from outside
        {1, 1, 2, 1, false, 1.0},                // inside one building, whatever its weight
        {1, 1, 2, 2, false, 1.414},              // diagonally inside it
        {0, 1, 1, 0, false, 4.414},              // past the building corner, not counted
        {0, 1, 1, 0, true, 4 + 50 + 0.414},      // flanked by (1, 1) of the building
        {2, 0, 3, 1, true, 4 + 6 + 50 + 0.414},  // flanked by buildings 88 and 77
        {0, 2, 0, 3, false, 0.1 * 3 + 2.5},      // wall of level 2, hp 0.05 floored at 0.1
        {1, 2, 0, 3, false, 0.1 * 3.414 + 2.5},  // diagonally onto it
    };
    for (const Case& c : cases) {
        engine.WeightNeedAddNear(c.addNear);
        EXPECT_DOUBLE_EQ(engine.GetWeight(c.cx, c.cy, c.nx, c.ny), c.cost)
            << c.cx << "," << c.cy << " -> " << c.nx << "," << c.ny;
    }
    // hp 0.5 on a level-1 wall; a negative sum counts by its size (level 3); the least cost.
    map->Set(0, 3, MapColor::black, 3, 99, 0, 1, 0.5);
    EXPECT_DOUBLE_EQ(engine.GetWeight(0, 2, 0, 3), 0.5 * 3 + 5);
    map->SetBuildingLevel(0, 3, 3);
    EXPECT_DOUBLE_EQ(engine.GetWeight(0, 2, 0, 3), 20 - 1.5);
    engine.SetMinWallValue(30);
    EXPECT_DOUBLE_EQ(engine.GetWeight(0, 2, 0, 3), 30);
}

TEST_F(GridAStarTest, FourDirectionModeCutsCornersOnlyPastMissingCells) {
    struct Case {
        bool xy4;
        bool withStraight;  // the cell (1, 0) exists
        Result expected;
    };
    const Case cases[] = {
        {false, true, {4, 1, 1, 1, 0, 0}},
        {true, true, {4, 1, 1, 1, 1, 0, 0, 0}},
        {true, false, {3, 1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        map = std::make_shared<SceneMap>();
        engine.SetMap(map);
        Floor(0, 0, 0, 1);
        Floor(1, 1, 1, 1);
        if (c.withStraight) Floor(1, 0, 1, 0);
        engine.Clear();
        engine.SetSearchIsXY4(c.xy4);
        engine.SetGoal(1, 1);
        engine.AddStartPath(0, 0, 0, 0, 1);
        EXPECT_EQ(engine.Search(), c.expected) << c.xy4 << c.withStraight;
    }
}

TEST_F(GridAStarTest, SearchByTheBorderTreatsOutsideAsMissing) {
    map->SetDefaultValue(MapColor::white, 1, 0, 0, 0, 1);
    engine.SetGoal(195, 195);
    engine.AddStartPath(195, 191, 0, 0, 3);
    Result r = engine.Search();
    ASSERT_EQ(r.size(), 2u + 2 * 5);
    EXPECT_EQ(r[1], 3);
    for (size_t i = 2; i < r.size(); i += 2) EXPECT_EQ(r[i], 195);
    // Rows 190..195 of the last two columns: the cells the search looked at, none beyond.
    EXPECT_EQ(map->CellCount(), 6 * 2);
}

TEST_F(GridAStarTest, WallTableErrorsFailTheSearchAndClearRecovers) {
    Floor(0, 0, 3, 0);
    map->Set(2, 0, MapColor::black, 1, 50, 0, 3, 1);
    struct Case {
        std::vector<double> table;
        bool set;
    };
    for (const Case& c : {Case{{}, false}, Case{{1, 2}, true}, Case{{}, true}}) {
        engine.Clear();
        if (c.set) engine.SetWallFixedValue(c.table);
        engine.SetGoal(3, 0);
        engine.AddStartPath(0, 0, 0, 0, 1);
        EXPECT_THROW(engine.Search(), std::out_of_range);
    }
    map->SetBuildingLevel(2, 0, -1);  // below the table
    engine.Clear();
    engine.SetWallFixedValue(std::vector<double>{1, 2, 3});
    engine.AddStartPath(0, 0, 0, 0, 1);
    EXPECT_THROW(engine.Search(), std::out_of_range);
    // Clear drops the table: the same query without setting it again fails again.
    map->SetBuildingLevel(2, 0, 3);
    engine.Clear();
    engine.AddStartPath(0, 0, 0, 0, 1);
    EXPECT_THROW(engine.Search(), std::out_of_range);

    engine.Clear();
    engine.SetWallFixedValue(std::vector<double>{1, 2, 3});
    engine.SetGoal(3, 0);
    engine.AddStartPath(0, 0, 0, 0, 1);
    EXPECT_EQ(engine.Search(), (Result{4, 1, 3, 0, 2, 0, 1, 0, 0, 0}));
}

TEST_F(GridAStarTest, ClosedWallNeighbourStillNeedsTheTable) {
    // A wall taken as a start closes without paying a wall cost; when a neighbour later looks
    // at it, its level is still checked against the table.
    map->Set(0, 0, MapColor::black, 1, 50, 0, 2, 1);
    Floor(1, 0, 1, 0);
    engine.SetWallFixedValue(std::vector<double>{1});
    engine.SetGoal(9, 9);
    engine.AddStartPath(0, 0, 0, 0, 50);
    EXPECT_THROW(engine.Search(), std::out_of_range);
}

TEST_F(GridAStarTest, CrowdingCostDoesNotWrapForLargeCounts) {
    Floor(0, 0, 2, 0);
    map->SetObjectCount(0, 0, 50000);  // 50000^2 does not fit in 32 bits
    engine.SetAreaWeightCoeff(1, 0, 0);
    engine.SetGoal(1, 0);
    engine.AddStartPath(0, 0, 0, 0, 1);
    engine.AddStartPath(2, 0, 0, 0, 2);
    EXPECT_EQ(engine.Search()[1], 2);
}

TEST_F(GridAStarTest, StartCostAddsCrowdingAndTheTargetsExtraCost) {
    Floor(0, 0, 3, 0);
    map->SetObjectCount(0, 0, 3);
    // Start (0,0): 1 + g 2 + C 0.5 + A 1 * 9 + B 2 * 3 = 18.5 against (3,0): 1 + 20 + 0.5.
    engine.SetAreaWeightCoeff(1, 2, 0.5);
    engine.SetGoal(1, 0);
    engine.AddStartPath(0, 0, 0, 2, 1);
    engine.AddStartPath(3, 0, 0, 20, 2);
    EXPECT_EQ(engine.Search(), (Result{3, 1, 1, 0, 0, 0}));
    engine.Clear();
    engine.SetAreaWeightCoeff(1, 2, 0.5);
    engine.SetGoal(1, 0);
    engine.AddStartPath(0, 0, 0, 2, 1);
    engine.AddStartPath(3, 0, 0, 14, 2);  // 15.5 + 2 steps of 1 < 18.5 + 1
    EXPECT_EQ(engine.Search(), (Result{4, 2, 1, 0, 2, 0, 3, 0}));
}

TEST_F(GridAStarTest, OpenSetCapacityDoublesAndZeroGrows) {
    EXPECT_THROW(AStar(-1), std::invalid_argument);
    AStar small(0);
    small.SetMap(map);
    Floor(0, 0, 4, 0);
    const int32_t expected[] = {1, 2, 4, 4, 8};
    for (int32_t x = 0; x < 5; ++x) {
        small.AddStartPath(x, 0, 0, 0, 1);
        EXPECT_EQ(small.OpenCapacity(), expected[x]);
    }
    EXPECT_EQ(small.OpenCount(), 5);
}

TEST_F(GridAStarTest, PoolKeepsAtMostItsLimitBetweenQueries) {
    map->SetDefaultValue(MapColor::white, 1, 0, 0, 0, 1);
    auto failWhole = [&] {
        engine.Clear();
        engine.SetGoal(-5, -5);
        engine.AddStartPath(98, 98, 0, 0, 1);
        EXPECT_EQ(engine.Search().size(), 2u);
        EXPECT_EQ(engine.NodeCount(), SceneMap::kCellCount);
    };
    EXPECT_EQ(engine.PoolLimit(), SceneMap::kCellCount) << "a whole-grid search reuses its nodes";
    engine.SetPoolLimit(AStar::kSmallPoolLimit);
    failWhole();
    engine.Clear();
    EXPECT_EQ(engine.PooledNodeCount(), 3000);
    EXPECT_EQ(engine.NodeCount(), 0);
    EXPECT_EQ(engine.OpenCount(), 0);
    engine.SetPoolLimit(SceneMap::kCellCount);
    failWhole();
    engine.Clear();
    EXPECT_GE(engine.PooledNodeCount(), SceneMap::kCellCount);
    EXPECT_THROW(engine.SetPoolLimit(-1), std::invalid_argument);
}

TEST_F(GridAStarTest, HugeStartBoxesAreBoundedByTheGrid) {
    map->SetDefaultValue(MapColor::white, 1, 0, 0, 0, 1);
    engine.SetAttackRange(1e9);
    engine.AddStart(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(engine.searchCount(), SceneMap::kCellCount);
    engine.Clear();
    engine.AddStartRadius(INT_MAX, 0, INT_MAX, 0, 1);
    EXPECT_GT(engine.searchCount(), 0);
}

TEST_F(GridAStarTest, StartsLeftFromAnEarlierMapAreTakenOnlyWhereTheNewMapHasTheCell) {
    Floor(10, 10, 10, 10);
    engine.AddStartPath(10, 10, 0, 0, 3);
    auto other = std::make_shared<SceneMap>();
    for (int32_t y = 11; y <= 15; ++y) other->Set(10, y, MapColor::white, 1, 0, 0, 0, 1);
    engine.SetMap(other);
    EXPECT_EQ(Query(10, 15), (Result{1, 0}));  // the start's cell is not on this map

    engine.Clear();
    engine.SetMap(map);
    engine.AddStartPath(10, 10, 0, 0, 3);
    other->SetDefaultValue(MapColor::white, 1, 0, 0, 0, 1);
    engine.SetMap(other);
    Result r = Query(10, 15);
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ((Result{r.end() - 2, r.end()}), (Result{10, 10}));  // made from the template
}

// A cell changed between the starts and the search: every step onto it costs what it costs
// now. The same row inside the grid and on its border, where the search takes its step-by-step
// form, must agree.
TEST_F(GridAStarTest, ACellChangedAfterTheStartsCostsWhatItCostsNow) {
    Result byRow[2];
    for (int32_t x : {10, 0}) {
        map = std::make_shared<SceneMap>();
        engine.SetMap(map);
        engine.Clear();
        Floor(x, 5, x, 20);
        map->SetWeight(x, 10, 5);
        engine.SetGoal(x, 20);
        engine.AddStartPath(x, 11, 0, 9, 1);
        engine.AddStartPath(x, 10, 0, 5.5, 2);
        map->SetWeight(x, 10, -50);
        Result r = engine.Search();
        for (size_t i = 2; i < r.size(); i += 2) r[i] -= x;
        byRow[x == 0] = r;
    }
    EXPECT_EQ(byRow[0], byRow[1]);
    EXPECT_EQ(byRow[0][0], 17);
}

TEST_F(GridAStarTest, WithoutAMapCallsFailClearly) {
    AStar bare(4);
    EXPECT_THROW(bare.AddStartPath(0, 0, 0, 0, 1), std::logic_error);
    EXPECT_THROW(bare.Search(), std::logic_error);
}

}  // namespace
