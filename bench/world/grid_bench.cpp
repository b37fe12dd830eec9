// Figures of the battle path search: a typical battle query and a failed query that explores the
// whole grid, each against a textbook A* (std::priority_queue, std::unordered_map, a new node per
// cell and query) on the same grids in the same run, with heap allocations per query.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <random>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "world/AStar.h"
#include "world/SceneMap.h"

// Declared at global scope on purpose: inside the unnamed namespace below it would name a
// different function with internal linkage.
void KivLuaBindings_world(Engine::LuaState& lua);

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::MapColor;
using Kiv::B3::Base::MapNode;
using Kiv::B3::Base::SceneMap;

// Both corners are inclusive: a building of size 3 at x0 = 10 has x1 = 12.
struct Rect {
    int32_t id, x0, y0, x1, y1;
};

// g is an extra cost on the start cells around this building, so a higher value makes the target
// less attractive.
struct Target {
    Rect building;
    double g;
};

// The search runs backwards: its start cells lie around the targets, and the goal (gx, gy) is the
// cell of the unit that moves.
struct Query {
    int32_t gx, gy;
    double range;
    std::vector<Target> targets;
};

// Extra cost of a wall cell by level: 4 for level 1, 8 for level 2, 16 for level 3. The Lua script
// below repeats these values and the coefficients of the next line, so they must change together.
const std::vector<double> kWallTable = {4, 8, 16};
// Crowding cost of a start cell with n objects is kC + kA * n * n + kB * n; two objects cost 0 + 4
// + 1 = 5.
constexpr double kA = 1, kB = 0.5, kC = 0;

// A battle map: open ground with crowding, ~45 buildings and wall lines of three levels.
struct Battle {
    std::shared_ptr<SceneMap> map = std::make_shared<SceneMap>();
    std::vector<Rect> buildings;
    std::vector<Query> queries;

    // The whole battle follows from the seed, so the order of the random draws matters: adding or
    // moving one changes everything after it. withTemplate gives the cells a common default and
    // sets about 3% of them explicitly; without it each cell is set. goalMissing gives the queries
    // one shared goal.
    Battle(uint32_t seed, bool withTemplate, bool goalMissing) {
        std::mt19937 rng(seed);
        // Both ends are included, so pick(0, 99) < 3 holds in 3 of 100 draws.
        auto pick = [&](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
        };
        // Marks building and wall cells, so that later walls skip them and no goal lands on them.
        std::vector<uint8_t> taken(SceneMap::kCellCount, 0);
        if (withTemplate) map->SetDefaultValue(MapColor::white, 1, 0, 0, 0, 1);
        for (int32_t x = 0; x < SceneMap::kLength; ++x)
            for (int32_t y = 0; y < SceneMap::kWidth; ++y)
                if (!withTemplate || pick(0, 99) < 3)
                    map->Set(x, y, MapColor::white, 1, 0, pick(0, 99) < 3 ? pick(1, 3) : 0, 0, 1);
        // Ids run from 100 to 144. The far edge is at most 180 + 3 = 183. Buildings may overlap,
        // and then the later one owns the shared cells.
        for (int32_t i = 0; i < 45; ++i) {
            const int32_t size = pick(2, 4);
            Rect b{100 + i, pick(10, 180), pick(10, 180), 0, 0};
            b.x1 = b.x0 + size - 1;
            b.y1 = b.y0 + size - 1;
            for (int32_t x = b.x0; x <= b.x1; ++x)
                for (int32_t y = b.y0; y <= b.y1; ++y) {
                    map->Set(x, y, MapColor::gray, 12, b.id, 0, 0, 1);
                    taken[SceneMap::Key(x, y)] = 1;
                }
            // A red ring cell here and there: passable, never an attack position.
            if (b.y0 > 0) map->SetColor(b.x0, b.y0 - 1, MapColor::red);
            buildings.push_back(b);
        }
        // A wall starts at 170 at most and is up to 20 cells long, so it ends at 189 or before.
        // Cells already taken are skipped, which leaves buildings whole and can break a wall into
        // pieces. A wall's cells share one id from 1000 up.
        for (int32_t i = 0; i < 14; ++i) {
            const bool horizontal = pick(0, 1) != 0;
            const int32_t len = pick(6, 20), x = pick(5, 170), y = pick(5, 170);
            const int32_t level = pick(1, 3);
            for (int32_t k = 0; k < len; ++k) {
                const int32_t wx = horizontal ? x + k : x, wy = horizontal ? y : y + k;
                if (taken[SceneMap::Key(wx, wy)]) continue;
                map->Set(wx, wy, MapColor::black, 3, 1000 + i, 0, level, pick(10, 100) / 100.0);
                taken[SceneMap::Key(wx, wy)] = 1;
            }
        }
        for (int32_t q = 0; q < 32; ++q) {
            Query query;
            // Draws again until the goal is on open ground, off buildings and walls.
            do {
                query.gx = pick(0, 195);
                query.gy = pick(0, 195);
            } while (taken[SceneMap::Key(query.gx, query.gy)]);
            const double ranges[] = {1.5, 3, 6};
            query.range = ranges[pick(0, 2)];
            // Shuffling a copy and taking its first 20 gives 20 different buildings out of the 45
            // and leaves the order of buildings alone.
            std::vector<Rect> pool = buildings;
            std::shuffle(pool.begin(), pool.end(), rng);
            for (int32_t t = 0; t < 20; ++t) query.targets.push_back({pool[t], pick(0, 4) * 1.0});
            queries.push_back(std::move(query));
        }
        if (goalMissing) {
            // Every query of this grid moves from the one cell that FailedBattle takes out.
            for (Query& q : queries) {
                q.gx = queries.front().gx;
                q.gy = queries.front().gy;
            }
        }
    }
};

// Lua's per-query protocol.
const std::vector<int32_t>& RunQuery(AStar& engine, const Query& q) {
    // One engine serves many queries, so the protocol opens by clearing it, then sets the goal,
    // range and costs before adding starts.
    engine.Clear();
    engine.SetGoal(q.gx, q.gy);
    engine.SetAttackRange(q.range);
    engine.SetAreaWeightCoeff(kA, kB, kC);
    engine.SetWallFixedValue(kWallTable);
    // Rounding up makes the rectangle cover every cell that can be in range: a range of 1.5 pads
    // by 2. Corner cells may still be too far away, so the building's own rectangle is passed
    // along too.
    const int32_t pad = static_cast<int32_t>(std::ceil(q.range));
    for (const Target& t : q.targets) {
        const Rect& b = t.building;
        engine.AddStart(b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad, t.g, b.id, b.x0, b.y0, b.x1,
                        b.y1);
    }
    return engine.Search();
}

// The textbook form: one hash map of nodes made with new, a priority queue with lazy deletion.
struct TextbookNode {
    // For a start cell buildingId is the target's id; for a cell first reached by a step it is the
    // id on the map.
    int32_t x, y, buildingId;
    double f, g;
    // Null marks a start cell, which is where the walk back from the goal ends.
    TextbookNode* parent;
    bool closed;
};

// Returns the number of accepted offers, the id of the chosen target, then x, y pairs from the
// goal to the attack position. A result of just two numbers means that no path was found.
std::vector<int32_t> Textbook(SceneMap& map, const Query& q) {
    using Entry = std::tuple<double, int64_t, TextbookNode*>;
    // std::greater puts the smallest f on top. The running order number breaks ties in favour of
    // the older entry and is unique, so the pointers are not compared.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::unordered_map<int32_t, TextbookNode*> nodes;
    int64_t order = 0;
    int32_t count = 0;
    // An integer estimate of the distance with diagonal steps. For dx = 10, dy = 4 the smaller is
    // m = 4, giving 14 - 2 - 1 + 0 = 11.
    auto h = [&](int32_t x, int32_t y) {
        int32_t dx = std::abs(x - q.gx), dy = std::abs(y - q.gy), m = std::min(dx, dy);
        return static_cast<double>(dx + dy - (m >> 1) - (m >> 2) + (m >> 4));
    };
    // Adds a cell or improves one that is still open; a closed cell or an f that is no better
    // changes nothing. An improved cell keeps its id when it is reached by a step, and takes the
    // new target's id when it is offered as a start.
    auto offer = [&](int32_t x, int32_t y, double g, int32_t bid, TextbookNode* parent) {
        const double f = g + h(x, y);
        // One lookup both finds and inserts. The key is unique as long as y stays below 196.
        auto [it, fresh] = nodes.try_emplace(x * 196 + y, nullptr);
        if (fresh) {
            it->second = new TextbookNode{x, y, bid, f, g, parent, false};
        } else if (it->second->closed || f >= it->second->f) {
            return;
        } else {
            *it->second =
                TextbookNode{x, y, parent ? it->second->buildingId : bid, f, g, parent, false};
        }
        // The older entry of an improved node stays in the queue. If a node goes in at f = 12 and
        // again at 9, the 9 is popped and closes it, and the 12 is thrown away later.
        open.emplace(f, order++, it->second);
        ++count;
    };
    const double r2 = q.range * q.range;
    const int32_t pad = static_cast<int32_t>(std::ceil(q.range));
    for (const Target& t : q.targets) {
        const Rect& b = t.building;
        for (int32_t x = b.x0 - pad; x <= b.x1 + pad; ++x)
            for (int32_t y = b.y0 - pad; y <= b.y1 + pad; ++y) {
                const MapNode* c = map.Get(x, y);
                // Get gives null where there is no cell, as when the padded rectangle leaves the
                // grid. Red cells can be walked through but are not accepted as starts.
                if (!c || c->color == MapColor::red) continue;
                // Compared with the squared range, which avoids a square root.
                if (AStar::GetDistance(x, y, b.x0, b.y0, b.x1, b.y1) > r2) continue;
                const double n = c->objectCount;
                // With weight 1, t.g = 2 and two objects on the cell the start cost is 1 + 2 + 0 +
                // 4 + 1 = 8.
                offer(x, y, c->weight + t.g + kC + kA * n * n + kB * n, b.id, nullptr);
            }
    }
    // Straight steps come first and diagonals last; the test d >= 4 below depends on that order.
    static const int32_t dx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
    static const int32_t dy[8] = {0, -1, 0, 1, -1, -1, 1, 1};
    std::vector<int32_t> result{0, 0};
    while (!open.empty()) {
        auto [f, order_, node] = open.top();
        open.pop();
        // Drops entries that a better offer or an earlier pop has outdated.
        if (node->closed || f > node->f) continue;
        node->closed = true;
        // The goal is tested when it is popped, not when it is offered, so a cheaper way still in
        // the queue can replace the first one found.
        if (node->x == q.gx && node->y == q.gy) {
            TextbookNode* last = node;
            for (TextbookNode* n = node; n; n = n->parent) {
                result.push_back(n->x);
                result.push_back(n->y);
                last = n;
            }
            // The last node of the parent chain is the start cell, so its id names the building to
            // attack.
            result[1] = last->buildingId;
            break;
        }
        const MapNode* cur = map.Get(node->x, node->y);
        for (int d = 0; d < 8; ++d) {
            const MapNode* next = map.Get(node->x + dx[d], node->y + dy[d]);
            if (!next) continue;
            // A step within one building or one wall costs 1 whatever the weight; entering a
            // building from outside costs its weight of 12.
            double cost = (cur->buildingId != 0 && cur->buildingId == next->buildingId)
                              ? 1.0
                              : static_cast<double>(next->weight);
            if (d >= 4) cost += 0.414;
            // Damage makes a wall cheaper to cross. Entering level 2 at half health straight from
            // open ground costs 0.5 * 3 + 8 = 9.5. Health counts as at least 0.1 and the step as
            // at least 1. at() throws for a level beyond the table.
            if (next->buildingLevel != 0) {
                const double hp = std::max(next->buildingHpPercent, 0.1);
                cost = std::max(std::fabs(hp * cost + kWallTable.at(next->buildingLevel - 1)), 1.0);
            }
            offer(next->x, next->y, node->g + cost, next->buildingId, node);
        }
    }
    result[0] = count;
    // The map holds plain pointers, so the nodes are deleted by hand here, after the path has been
    // copied out.
    for (auto& [key, node] : nodes) delete node;
    return result;
}

// Built on first use and then shared, so that benchmarks, Lua and reports work on the same grid
// and queries.
Battle& TypicalBattle() {
    static Battle battle(7, true, false);
    return battle;
}
Battle& FailedBattle() {
    static Battle battle(11, false, true);
    // The initialiser of this static runs once, so the map is replaced a single time however often
    // FailedBattle is called.
    static bool holed = [] {
        const Query& q = battle.queries.front();
        // Take the mover's cell out of a fresh grid with the same cells.
        auto copy = std::make_shared<SceneMap>();
        for (int32_t x = 0; x < SceneMap::kLength; ++x)
            for (int32_t y = 0; y < SceneMap::kWidth; ++y) {
                // Leaving this cell unset removes the goal. The textbook search then finds no
                // neighbour there, cannot reach it, and expands everything it can reach before
                // giving up.
                if (x == q.gx && y == q.gy) continue;
                const MapNode* c = battle.map->Get(x, y);
                copy->Set(x, y, c->color, c->weight, c->buildingId, c->objectCount,
                          c->buildingLevel, c->buildingHpPercent);
            }
        // Swapped in only after the loop, because c points into the old map.
        battle.map = copy;
        return true;
    }();
    (void)holed;
    return battle;
}

std::unique_ptr<AStar> MakeEngine(Battle& battle, int32_t poolLimit) {
    auto engine = std::make_unique<AStar>(256);
    engine->SetPoolLimit(poolLimit);
    engine->SetMap(battle.map);
    // Running the full set of queries once keeps first-time memory growth out of the later timing
    // and allocation counts.
    for (const Query& q : battle.queries) RunQuery(*engine, q);  // warm-up
    return engine;
}

void RunEngine(benchmark::State& state, Battle& battle, int32_t poolLimit) {
    auto engine = MakeEngine(battle, poolLimit);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunQuery(*engine, battle.queries[i]).data());
        // Cycles through the 32 queries, so the time per iteration is an average over the set.
        i = (i + 1) % battle.queries.size();
    }
}

// Needs no warm-up: Textbook builds and frees its containers and nodes in each call, and that cost
// is part of the baseline.
void RunTextbook(benchmark::State& state, Battle& battle) {
    size_t i = 0;
    for (auto _ : state) {
        auto r = Textbook(*battle.map, battle.queries[i]);
        benchmark::DoNotOptimize(r.data());
        i = (i + 1) % battle.queries.size();
    }
}

// The typical queries as a battle script runs them: the protocol in Lua, the result converted
// into a Lua sequence that the script reads.
struct LuaBattle {
    // Declared before step, so it is destroyed after it and the function handle does not outlive
    // its state.
    Engine::LuaState lua;
    Engine::LuaFunction step;

    explicit LuaBattle(Battle& battle) {
        // The bindings and the global map must be in place before the script below runs, since it
        // creates an AStar and hands it the map at once.
        KivLuaBindings_world(lua);
        lua.SetGlobal("map", battle.map);
        std::string queries = "queries = {\n";
        for (const Query& q : battle.queries) {
            queries += "{gx = " + std::to_string(q.gx) + ", gy = " + std::to_string(q.gy) +
                       ", range = " + std::to_string(q.range) + ", targets = {";
            for (const Target& t : q.targets) {
                const Rect& b = t.building;
                // The order is id, x0, y0, x1, y1, g, which the script reads as t[1] to t[6].
                // std::to_string writes six decimals, enough to keep 1.5 or 3 exact.
                queries += "{" + std::to_string(b.id) + ", " + std::to_string(b.x0) + ", " +
                           std::to_string(b.y0) + ", " + std::to_string(b.x1) + ", " +
                           std::to_string(b.y1) + ", " + std::to_string(t.g) + "}, ";
            }
            queries += "}},\n";
        }
        queries += "}\n";
        lua.DoString(queries, "=queries");
        // astar, walls and i are locals of the chunk that Step keeps between calls, so the engine
        // is reused. i wraps in Lua's 1-based way: with 32 queries, 31 leads to 32 and 32 leads
        // back to 1.
        lua.DoString(R"(
            local astar = AStar(256)
            astar:SetMap(map)
            local walls = {4, 8, 16}
            local i = 0
            function Step()
                i = i % #queries + 1
                local q = queries[i]
                astar:Clear()
                astar:SetGoal(q.gx, q.gy)
                astar:SetAttackRange(q.range)
                astar:SetAreaWeightCoeff(1, 0.5, 0)
                astar:SetWallFixedValue(walls)
                local pad = math.ceil(q.range)
                for _, t in ipairs(q.targets) do
                    astar:AddStart(t[2] - pad, t[3] - pad, t[4] + pad, t[5] + pad, t[6], t[1],
                                   t[2], t[3], t[4], t[5])
                end
                local r = astar:Search()
                return #r
            end
        )",
                     "=battle");
        step = lua.GetFunction("Step");
        // One call per query brings i back to the end of the list, so the next call starts with
        // the first query again.
        for (size_t k = 0; k < battle.queries.size(); ++k) step.Call<int>();  // warm-up
    }
};

LuaBattle& TypicalLua() {
    static LuaBattle lua(TypicalBattle());
    return lua;
}

void BM_GridTypicalLua(benchmark::State& state) {
    // Fetched before the loop, so that building the Lua state and its warm-up are not timed.
    LuaBattle& lua = TypicalLua();
    for (auto _ : state) benchmark::DoNotOptimize(lua.step.Call<int>());
}

void BM_GridTypical(benchmark::State& s) {
    RunEngine(s, TypicalBattle(), AStar::kDefaultPoolLimit);
}
void BM_TextbookTypical(benchmark::State& s) {
    RunTextbook(s, TypicalBattle());
}
void BM_GridFailed(benchmark::State& s) {
    RunEngine(s, FailedBattle(), AStar::kDefaultPoolLimit);
}
void BM_GridFailedSmallPool(benchmark::State& s) {
    RunEngine(s, FailedBattle(), AStar::kSmallPoolLimit);
}
void BM_TextbookFailed(benchmark::State& s) {
    RunTextbook(s, FailedBattle());
}

// Of the five repetitions the reporter in BenchMain.cpp keeps the fastest.
BENCHMARK(BM_GridTypical)->Repetitions(5);
BENCHMARK(BM_TextbookTypical)->Repetitions(5);
BENCHMARK(BM_GridTypicalLua)->Repetitions(5);
BENCHMARK(BM_GridFailed)->Repetitions(5);
BENCHMARK(BM_GridFailedSmallPool)->Repetitions(5);
BENCHMARK(BM_TextbookFailed)->Repetitions(5);

// Heap allocations per query, after the warm-up of MakeEngine.
double EngineAllocations(Battle& battle, int32_t poolLimit) {
    auto engine = MakeEngine(battle, poolLimit);
    // Read after MakeEngine, so setup and warm-up are left out. The count is for the whole process
    // and holds whatever else calls operator new meanwhile.
    const uint64_t before = WorldBench::AllocationCount();
    for (const Query& q : battle.queries) RunQuery(*engine, q);
    return double(WorldBench::AllocationCount() - before) / battle.queries.size();
}
double TextbookAllocations(Battle& battle) {
    const uint64_t before = WorldBench::AllocationCount();
    for (const Query& q : battle.queries) benchmark::DoNotOptimize(Textbook(*battle.map, q).data());
    return double(WorldBench::AllocationCount() - before) / battle.queries.size();
}

// Effort and agreement: both must find the same queries, and the engine's nodes per query.
void Describe(const char* what, Battle& battle) {
    // The limit is the number of cells in the grid here, unlike in the timed runs.
    auto engine = MakeEngine(battle, SceneMap::kCellCount);
    int found = 0, agree = 0;
    double nodes = 0, count = 0;
    for (const Query& q : battle.queries) {
        // Copied out of the engine's reference, so the result is held independently while Textbook
        // runs.
        const std::vector<int32_t> mine = RunQuery(*engine, q);
        nodes += engine->NodeCount();
        count += mine[0];
        const std::vector<int32_t> theirs = Textbook(*battle.map, q);
        found += mine.size() > 2;
        // Compares just whether both found a path, as sizes above 2 show; path, target and cost
        // may differ without being noticed.
        agree += (mine.size() > 2) == (theirs.size() > 2);
    }
    std::printf(
        "%s: %zu queries, %d found, %.0f nodes and %.0f adds per query, textbook agrees "
        "on %d\n",
        what, battle.queries.size(), found, nodes / battle.queries.size(),
        count / battle.queries.size(), agree);
}

// One figure: time per query and its ratio to the textbook search, and heap allocations per query
// after warm-up, with the default pool limit and with the limit at the grid size.
void Figure(const WorldBench::Times& times, const char* label, const char* mine,
            const char* baseline, Battle& battle) {
    auto a = times.find(mine), b = times.find(baseline);
    // A benchmark left out by a command-line filter has no time, and its figure is then skipped.
    if (a == times.end() || b == times.end()) return;
    std::printf("%s: %.2f us per query; textbook A* %.2f us: %.1fx faster\n", label,
                a->second * 1e6, b->second * 1e6, b->second / a->second);
    std::printf(
        "    heap allocations per query after warm-up: %.1f (pool limit %d), %.1f (pool "
        "limit %d); textbook %.1f\n",
        EngineAllocations(battle, AStar::kDefaultPoolLimit), AStar::kDefaultPoolLimit,
        EngineAllocations(battle, AStar::kSmallPoolLimit), AStar::kSmallPoolLimit,
        TextbookAllocations(battle));
}

// Registered while statics are initialised, but run by main after the benchmarks, when the times
// are known.
const bool kReported = WorldBench::AddReport([](const WorldBench::Times& times) {
    Describe("typical battle grid", TypicalBattle());
    Describe("failed-search grid", FailedBattle());
    Figure(times, "typical battle query (20 targets)", "BM_GridTypical", "BM_TextbookTypical",
           TypicalBattle());
    {
        auto a = times.find("BM_GridTypicalLua"), b = times.find("BM_TextbookTypical");
        if (a != times.end() && b != times.end()) {
            LuaBattle& lua = TypicalLua();
            const size_t n = TypicalBattle().queries.size();
            const uint64_t before = WorldBench::AllocationCount();
            // n calls go once round the query list, so the average covers each query exactly once.
            for (size_t k = 0; k < n; ++k) lua.step.Call<int>();
            std::printf(
                "typical battle query through Lua (protocol and result sequence): %.2f us "
                "per query; textbook A* %.2f us: %.1fx faster\n    C++ heap allocations "
                "per query after warm-up: %.1f (Lua's own tables not counted)\n",
                a->second * 1e6, b->second * 1e6, b->second / a->second,
                double(WorldBench::AllocationCount() - before) / n);
        }
    }
    Figure(times, "failed query over the whole grid", "BM_GridFailed", "BM_TextbookFailed",
           FailedBattle());
    // The pool limit concerns the engine alone, so this figure uses the same textbook baseline as
    // the one above.
    Figure(times, "failed query over the whole grid, pool limit 3000", "BM_GridFailedSmallPool",
           "BM_TextbookFailed", FailedBattle());
});

}  // namespace
