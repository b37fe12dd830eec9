// The engine against the plain reference search on seeded random grids: the whole result array,
// the effort count and the cells the search brought into existence must all be equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GridReference.h"
#include "world/AStar.h"
#include "world/SceneMap.h"

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::MapColor;
using Kiv::B3::Base::SceneMap;

struct Building {
    int32_t id, x0, y0, x1, y1;
};

// One scenario: the same calls go to the engine and the reference.
class Scenario {
public:
    explicit Scenario(uint32_t seed) : rng(seed), map(std::make_shared<SceneMap>()) {
        engine = std::make_unique<AStar>(Pick(0, 3) == 0 ? 0 : Pick(1, 64));
        engine->SetMap(map);
        ref.map = &grid;
    }

    int32_t Pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    }
    double Real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void SetCell(int32_t x, int32_t y, int32_t color, int32_t weight, int32_t bid, int32_t count,
                 int32_t level, double hp) {
        map->Set(x, y, color, weight, bid, count, level, hp);
        grid.Set(x, y, color, weight, bid, count, level, hp);
    }
    void SetTemplate(int32_t color, int32_t weight, int32_t bid, int32_t count, int32_t level,
                     double hp) {
        map->SetDefaultValue(color, weight, bid, count, level, hp);
        grid.SetDefaultValue(color, weight, bid, count, level, hp);
    }

    void Build(bool forceTemplate = false) {
        useTemplate = forceTemplate || Chance(0.35);
        if (useTemplate) {
            // Template grids: every cell exists; keep the region of interest smaller anyway so that
            // most goals are near.
            SetTemplate(MapColor::white, Pick(1, 3), 0, 0, 0, 1.0);
            x0 = Pick(0, 120);
            y0 = Pick(0, 120);
            w = Pick(12, 70);
            h = Pick(12, 70);
        } else {
            x0 = Pick(0, 150);
            y0 = Pick(0, 150);
            w = std::min(Pick(8, 60), 196 - x0);
            h = std::min(Pick(8, 60), 196 - y0);
            if (Chance(0.2)) {  // against the border
                x0 = Chance(0.5) ? 0 : 196 - w;
                y0 = Chance(0.5) ? 0 : 196 - h;
            }
            const double holes = Real(0.0, 0.35);
            for (int32_t x = x0; x < x0 + w; ++x)
                for (int32_t y = y0; y < y0 + h; ++y)
                    if (!Chance(holes))
                        SetCell(x, y, MapColor::white, Pick(1, 4), 0, Chance(0.1) ? Pick(1, 4) : 0,
                                0, 1.0);
        }
        const int32_t nb = Pick(1, 12);
        for (int32_t i = 0; i < nb; ++i) {
            Building b{100 + i, 0, 0, 0, 0};
            b.x0 = x0 + Pick(0, w - 1);
            b.y0 = y0 + Pick(0, h - 1);
            b.x1 = std::min(b.x0 + Pick(0, 3), 195);
            b.y1 = std::min(b.y0 + Pick(0, 3), 195);
            const int32_t weight = Pick(3, 40);
            const int32_t level = Chance(0.2) ? Pick(1, 3) : 0;
            for (int32_t x = b.x0; x <= b.x1; ++x)
                for (int32_t y = b.y0; y <= b.y1; ++y)
                    SetCell(x, y, MapColor::gray, weight, b.id, 0, level, Real(0.0, 1.0));
            // Red cells around some buildings.
            if (Chance(0.4)) {
                for (int32_t x = b.x0 - 1; x <= b.x1 + 1; ++x) {
                    if (x >= 0 && x < 196 && b.y0 - 1 >= 0 && Chance(0.5)) {
                        SetCell(x, b.y0 - 1, MapColor::red, Pick(1, 3), 0, 0, 0, 1.0);
                    }
                }
            }
            buildings.push_back(b);
        }
        // Walls: single cells with a level and a health fraction.
        const int32_t nw = Pick(0, w * h / 8);
        for (int32_t i = 0; i < nw; ++i) {
            const int32_t x = x0 + Pick(0, w - 1), y = y0 + Pick(0, h - 1);
            SetCell(x, y, MapColor::black, Pick(1, 5), 500 + i % 7, 0, Pick(1, 3), Real(0.0, 1.0));
        }
    }

    // Lua's per-query protocol on both searches.
    void Query(int q, bool offGrid = false) {
        engine->Clear();
        ref.Clear();
        if (Chance(0.3)) {
            const bool xy4 = Chance(0.5);
            engine->SetSearchIsXY4(xy4);
            ref.isXY4 = xy4;
        }
        if (Chance(0.3)) {
            const bool near = Chance(0.5);
            engine->WeightNeedAddNear(near);
            ref.weightAddNear = near;
        }
        const double a = Real(0, 2), b = Real(0, 2), c = Real(0, 3);
        engine->SetAreaWeightCoeff(a, b, c);
        ref.A = a, ref.B = b, ref.C = c;
        const double range = Chance(0.5) ? Real(0.5, 2.0) : Real(2.0, 7.0);
        engine->SetAttackRange(range);
        ref.attackRange = range;
        if (Chance(0.2)) {
            const double hp = Real(0, 0.5), minWall = Real(0, 3);
            engine->SetHpPercent(hp);
            engine->SetMinWallValue(minWall);
            ref.hpPercent = hp;
            ref.minWallValue = minWall;
        }
        // Usually a full wall table; sometimes a short one or none, which must fail alike.
        if (!Chance(0.05)) {
            std::vector<double> table;
            const int32_t len = Chance(0.07) ? Pick(0, 2) : 3;
            for (int32_t i = 0; i < len; ++i)
                table.push_back(wideCosts && Chance(0.3) ? WideCost() : Real(-4, 30));
            engine->SetWallFixedValue(table);
            ref.wallValue = table;
        }
        int32_t gx = x0 + Pick(0, w - 1), gy = y0 + Pick(0, h - 1);
        if (offGrid || (!useTemplate && Chance(0.03))) gx = -3;  // off the grid: never found
        engine->SetGoal(gx, gy);
        ref.gx = gx, ref.gy = gy;

        const int32_t targets = Pick(0, std::min<int32_t>(20, buildings.size()));
        for (int32_t t = 0; t < targets; ++t) {
            const Building& b = buildings[static_cast<size_t>(Pick(0, buildings.size() - 1))];
            double g = Chance(0.3) ? Real(0, 5) : 0;
            if (wideCosts && Chance(0.5)) g = WideCost();
            const int32_t kind = Pick(0, 9);
            if (kind < 7) {
                const int32_t pad = static_cast<int32_t>(std::ceil(range)) + Pick(0, 1);
                const int32_t sx = b.x0 - pad, sy = b.y0 - pad, ex = b.x1 + pad, ey = b.y1 + pad;
                engine->AddStart(sx, sy, ex, ey, g, b.id, b.x0, b.y0, b.x1, b.y1);
                ref.AddStart(sx, sy, ex, ey, g, b.id, b.x0, b.y0, b.x1, b.y1);
            } else if (kind < 9) {
                const int32_t r = Pick(0, 4);
                engine->AddStartRadius(b.x0, b.y0, r, g, b.id);
                ref.AddStartRadius(b.x0, b.y0, r, g, b.id);
            } else {
                const int32_t x = x0 + Pick(-1, w), y = y0 + Pick(-1, h);
                engine->AddStartPath(x, y, 99, g, b.id);
                ref.AddStartPath(x, y, 99, g, b.id);
            }
        }
        ASSERT_EQ(engine->searchCount(), ref.searchCount) << "after the starts, query " << q;

        std::vector<int32_t> expected, got;
        bool refThrew = false, engineThrew = false;
        try {
            expected = ref.Run();
        } catch (const std::out_of_range&) {
            refThrew = true;
        }
        try {
            got = engine->Search();
        } catch (const std::out_of_range&) {
            engineThrew = true;
        }
        ASSERT_EQ(engineThrew, refThrew) << "query " << q;
        if (refThrew) {
            ++errors;
        } else {
            ASSERT_EQ(got, expected) << "query " << q;
            if (expected.size() > 2) ++found;
            // Sometimes Lua adds starts and searches on without Clear: closed cells stay closed.
            if (!buildings.empty() && Chance(0.03)) SearchAgain(q);
        }
        // Cells created on demand from the template must be the same set.
        ASSERT_EQ(map->CellCount(), static_cast<int32_t>(grid.cells.size())) << "query " << q;
    }

    void SearchAgain(int q) {
        for (int32_t k = Pick(1, 3); k > 0; --k) {
            const Building& b = buildings[static_cast<size_t>(Pick(0, buildings.size() - 1))];
            const double g = Real(0, 3);
            if (Chance(0.5)) {
                engine->AddStart(b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2, g, b.id, b.x0, b.y0, b.x1,
                                 b.y1);
                ref.AddStart(b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2, g, b.id, b.x0, b.y0, b.x1,
                             b.y1);
            } else {
                engine->AddStartPath(b.x0, b.y0, 0, g, b.id);
                ref.AddStartPath(b.x0, b.y0, 0, g, b.id);
            }
        }
        ASSERT_EQ(engine->searchCount(), ref.searchCount) << "starts after a search, query " << q;
        std::vector<int32_t> expected, got;
        bool refThrew = false, engineThrew = false;
        try {
            expected = ref.Run();
        } catch (const std::out_of_range&) {
            refThrew = true;
        }
        try {
            got = engine->Search();
        } catch (const std::out_of_range&) {
            engineThrew = true;
        }
        ASSERT_EQ(engineThrew, refThrew) << "second search, query " << q;
        if (!refThrew) {
            ASSERT_EQ(got, expected) << "second search, query " << q;
        }
    }

    // Costs far apart and below zero, so that open nodes spread over many orders of magnitude.
    double WideCost() {
        static const double kinds[] = {-0.0, -2.5, -1e6, 1e4, 1e8, 3e12, 1e300};
        return kinds[Pick(0, 6)] * Real(0.5, 1.5);
    }

    // Lua changes the grid between queries.
    void Mutate() {
        const int32_t n = Pick(0, 30);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = x0 + Pick(0, w - 1), y = y0 + Pick(0, h - 1);
            if (wideCosts && Chance(0.3)) {
                // Heavy cells: three of them still sum within 32 bits.
                SetCell(x, y, MapColor::white, Pick(0, 600'000'000), Chance(0.2) ? 100 : 0,
                        Pick(0, 3), 0, 1);
                continue;
            }
            SetCell(x, y, Chance(0.1) ? MapColor::red : MapColor::white, Pick(1, 6),
                    Chance(0.2) ? 100 : 0, Pick(0, 3), Chance(0.1) ? Pick(1, 3) : 0, Real(0, 1));
        }
        if (useTemplate && Chance(0.3)) {
            // Later template values reach only the cells created after the change.
            SetTemplate(MapColor::white, Pick(1, 5), 0, Pick(0, 2), 0, 1.0);
        }
    }

    std::mt19937 rng;
    std::shared_ptr<SceneMap> map;
    std::unique_ptr<AStar> engine;
    GridReference::Grid grid;
    GridReference::Search ref;
    std::vector<Building> buildings;
    bool useTemplate = false;
    bool wideCosts = false;
    int32_t x0 = 0, y0 = 0, w = 0, h = 0;
    int found = 0, errors = 0;
};

// Seeds in shards, so that the test runner spreads them.
class GridReferenceTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(GridReferenceTest, RandomGridsGiveTheReferenceResultArray) {
    constexpr uint32_t kSeedsPerShard = 75;
    int found = 0, errors = 0, queries = 0;
    for (uint32_t seed = GetParam() * kSeedsPerShard + 1; seed <= (GetParam() + 1) * kSeedsPerShard;
         ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scenario s(seed);
        s.Build();
        const int nq = s.Pick(2, 5);
        for (int q = 0; q < nq; ++q) {
            s.Query(q);
            if (::testing::Test::HasFatalFailure()) return;
            s.Mutate();
            ++queries;
        }
        found += s.found;
        errors += s.errors;
    }
    std::printf("queries %d, found %d, errors %d\n", queries, found, errors);
    // The mix must really cover found paths, failed searches and wall-table errors.
    EXPECT_GT(found, queries / 3);
    EXPECT_GT(queries - found - errors, 5);
    EXPECT_GT(errors, 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, GridReferenceTest, ::testing::Range(0u, 4u));

// A corridor whose step costs double cell by cell: the search's costs climb through thirty
// powers of two, while a start far above the first costs must still come out in its turn.
TEST(GridReferenceWideCostTest, ClimbingCostsMeetALateStartInOrder) {
    for (int32_t lateExp : {12, 20, 26}) {
        SCOPED_TRACE("late start 2^" + std::to_string(lateExp));
        Scenario s(1);
        for (int32_t x = 0; x < 32; ++x)
            s.SetCell(x, 0, MapColor::white, 1 << std::min(x, 30), 0, 0, 0, 1);
        // The late start is next to the goal and costs 2^lateExp; the corridor passes it on the
        // way.
        s.SetCell(31, 1, MapColor::white, 1, 0, 0, 0, 1);
        s.SetCell(20, 1, MapColor::white, 1, 0, 0, 0, 1);
        s.engine->Clear();
        s.ref.Clear();
        s.engine->SetGoal(31, 0);
        s.ref.gx = 31, s.ref.gy = 0;
        s.engine->AddStartPath(0, 0, 0, 0, 1);
        s.ref.AddStartPath(0, 0, 0, 0, 1);
        s.engine->AddStartPath(31, 1, 0, std::ldexp(1.0, lateExp), 2);
        s.ref.AddStartPath(31, 1, 0, std::ldexp(1.0, lateExp), 2);
        s.engine->AddStartPath(20, 1, 0, std::ldexp(1.0, lateExp - 1), 3);
        s.ref.AddStartPath(20, 1, 0, std::ldexp(1.0, lateExp - 1), 3);
        const std::vector<int32_t> expected = s.ref.Run();
        ASSERT_GT(expected.size(), 2u);
        EXPECT_EQ(s.engine->Search(), expected);
    }
}

TEST(GridReferenceWideCostTest, CostsFarApartKeepTheReferenceOrder) {
    int found = 0;
    for (uint32_t seed = 5000; seed < 5060; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scenario s(seed);
        s.wideCosts = true;
        s.Build();
        for (int q = 0; q < 4; ++q) {
            s.Query(q);
            if (::testing::Test::HasFatalFailure()) return;
            s.Mutate();
        }
        found += s.found;
    }
    EXPECT_GT(found, 60);
}

// Lua may add starts and search on without Clear. Starts on cells the first search closed make
// those cells open again with new nodes while the old nodes' outdated entries are still queued;
// a further search with no new starts, or after the open set ran empty, must agree as well.
TEST(GridReferenceSearchOnTest, StartsOnClosedCellsAndRepeatedSearches) {
    for (uint32_t seed = 7000; seed < 7040; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scenario s(seed);
        const int32_t side = s.Pick(6, 16);
        for (int32_t x = 0; x < side; ++x)
            for (int32_t y = 0; y < side; ++y)
                s.SetCell(x, y, MapColor::white, s.Pick(1, 4), 0, s.Pick(0, 2), 0, 1);
        s.engine->Clear();
        s.ref.Clear();
        s.engine->SetAreaWeightCoeff(1, 0.5, 0);
        s.ref.A = 1, s.ref.B = 0.5, s.ref.C = 0;
        // A goal off the grid is never reached: the last round empties the open set.
        const bool reachable = seed % 4 != 0;
        const int32_t gx = reachable ? side - 1 : -3, gy = reachable ? s.Pick(0, side - 1) : 0;
        s.engine->SetGoal(gx, gy);
        s.ref.gx = gx, s.ref.gy = gy;
        s.engine->AddStartPath(0, 0, 0, 0, 1);
        s.ref.AddStartPath(0, 0, 0, 0, 1);
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::vector<int32_t> expected = s.ref.Run();
            ASSERT_EQ(s.engine->Search(), expected);
            ASSERT_EQ(s.engine->OpenCount(), s.ref.OpenCount());
            if (round == 2) continue;  // the next search starts from what is left
            // Starts on a share of the floor: closed cells, open ones and one past its edge.
            for (int32_t x = 0; x < side; ++x)
                for (int32_t y = 0; y <= side; ++y) {
                    if (!s.Chance(0.3)) continue;
                    const double g = s.Real(0, 3);
                    s.engine->AddStartPath(x, y, 0, g, 10 + round);
                    s.ref.AddStartPath(x, y, 0, g, 10 + round);
                }
        }
    }
}

TEST(GridReferenceWholeGridTest, FailedSearchOverTheWholeTemplateGrid) {
    for (uint32_t seed = 1000; seed < 1002; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scenario s(seed);
        s.Build(true);
        s.Query(0, true);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(s.map->CellCount(), SceneMap::kCellCount);
    }
}

}  // namespace
