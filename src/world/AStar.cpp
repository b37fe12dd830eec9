#include "world/AStar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "util/Format.h"

namespace Kiv::B3::Base {

namespace {

// Neighbour order: the four straight steps, then the diagonals. W is a straight step's bit; M is
// the bits of the two straight cells flanking a diagonal (16 lies outside every sum of W bits).
constexpr int32_t kDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
constexpr int32_t kDy[8] = {0, -1, 0, 1, -1, -1, 1, 1};
constexpr int32_t kW[8] = {1, 2, 4, 8, 0, 0, 0, 0};
constexpr int32_t kM[8] = {16, 16, 16, 16, 3, 6, 12, 9};

constexpr double kDiagonalExtra = 0.414;

// Max with the host runtime's rules: NaN in the first argument wins.
inline double RuntimeMax(double a, double b) {
    if (a > b) return a;
    if (std::isnan(a)) return a;
    return b;
}

// Clamps a coordinate range to the grid: cells outside it never exist, so skipping them changes
// nothing, and huge ranges from a script cannot stall the caller.
inline int64_t ClampLow(int64_t v) {
    return std::max<int64_t>(v, 0);
}
inline int64_t ClampHigh(int64_t v, int32_t size) {
    return std::min<int64_t>(v, size - 1);
}

}  // namespace

AStar::AStar(int32_t maxSize)
    : Engine::Object("AStar"),
      _openCapacity(maxSize),
      _cells(new CellState[SceneMap::kCellCount]()) {
    if (maxSize < 0) {
        throw std::invalid_argument(
            Format("AStar: the open set's capacity must not be negative (got {0})", maxSize));
    }
    _heap.reserve(static_cast<size_t>(std::min(maxSize, SceneMap::kCellCount)));
    _result.reserve(64);
}

AStar::~AStar() = default;

void AStar::SetGoal(int32_t x, int32_t y) {
    _gx = x;
    _gy = y;
}

void AStar::SetAreaWeightCoeff(double a, double b, double c) {
    _areaWeightA = a;
    _areaWeightB = b;
    _areaWeightC = c;
}

void AStar::SetWallFixedValue(std::span<const double> values) {
    _wallValue.assign(values.begin(), values.end());
    _hasWallValue = true;
}

void AStar::SetPoolLimit(int32_t limit) {
    if (limit < 0) {
        throw std::invalid_argument(
            Format("AStar: the node pool limit must not be negative (got {0})", limit));
    }
    _poolLimit = limit;
}

SceneMap& AStar::RequireMap() const {
    if (!_map) throw std::logic_error("AStar: no map set (SetMap) before the search");
    return *_map;
}

double AStar::GetDistance(double px, double py, double lbx, double lby, double rtx, double rty) {
    double dx = 0;
    if (px < lbx) {
        dx = lbx - px;
    } else if (px > rtx) {
        dx = px - rtx;
    }
    double dy = 0;
    if (py < lby) {
        dy = lby - py;
    } else if (py > rty) {
        dy = py - rty;
    }
    return dx * dx + dy * dy;
}

double AStar::GetDistance(double sx, double sy, double ex, double ey) {
    double dx = ex - sx;
    double dy = ey - sy;
    return dx * dx + dy * dy;
}

double AStar::Heuristic(int32_t x, int32_t y) const {
    // 64-bit so that a goal far off the grid cannot overflow; equal to the 32-bit form on it.
    int64_t dx = std::abs(int64_t(x) - _gx);
    int64_t dy = std::abs(int64_t(y) - _gy);
    if (_isXY4) return static_cast<double>(dx + dy);
    int64_t m = std::min(dx, dy);
    return static_cast<double>(dx + dy - (m >> 1) - (m >> 2) + (m >> 4));
}

double AStar::FScore(int32_t x, int32_t y) const {
    return Heuristic(x, y);
}

double AStar::WallValue(int32_t level) const {
    if (!_hasWallValue) {
        throw std::out_of_range(Format(
            "AStar: the search reached a wall of level {0} but no wall table is set", level));
    }
    if (level < 1 || static_cast<size_t>(level) > _wallValue.size()) {
        throw std::out_of_range(Format("AStar: wall level {0} is outside the wall table of {1}",
                                       level, _wallValue.size()));
    }
    return _wallValue[static_cast<size_t>(level - 1)];
}

double AStar::StepCost(SceneMap& map, const MapNode& cur, const MapNode& next, int32_t cx,
                       int32_t cy, int32_t nx, int32_t ny, bool diagonal) const {
    int64_t w = next.weight;
    double extra = 0;
    if (diagonal) {
        extra = kDiagonalExtra;
        if (_weightAddNear) {
            // Squeezing past a building corner pays for the building cells on both sides.
            if (const MapNode* side = map.Get(nx, cy); side && side->buildingId != 0) {
                w += side->weight;
            }
            if (const MapNode* side = map.Get(cx, ny); side && side->buildingId != 0) {
                w += side->weight;
            }
        }
    }
    // Inside one building's footprint every step costs the same.
    double base =
        (cur.buildingId != 0 && cur.buildingId == next.buildingId) ? 1.0 : static_cast<double>(w);
    double cost = base + extra;
    if (next.buildingLevel != 0) {
        double fixed = WallValue(next.buildingLevel);
        cost = RuntimeMax(std::fabs(RuntimeMax(next.buildingHpPercent, _hpPercent) * cost + fixed),
                          _minWallValue);
    }
    return cost;
}

double AStar::GetWeight(int32_t cx, int32_t cy, int32_t nx, int32_t ny) {
    SceneMap& map = RequireMap();
    const MapNode* cur = map.Get(cx, cy);
    const MapNode* next = map.Get(nx, ny);
    if (!cur || !next) {
        throw std::out_of_range(
            Format("AStar.GetWeight: no cell at ({0}, {1}) or ({2}, {3})", cx, cy, nx, ny));
    }
    const bool diagonal = std::abs(cx - nx) + std::abs(cy - ny) == 2;
    return StepCost(map, *cur, *next, cx, cy, nx, ny, diagonal);
}

int32_t AStar::NewNode(int32_t key, double f, double g, int32_t buildingId, int32_t parent) {
    int32_t index = static_cast<int32_t>(_nodes.size());
    _nodes.push_back(Node{f, g, key, parent, buildingId, -1});
    return index;
}

void AStar::GrowOpenSetIfFull() {
    if (static_cast<int64_t>(_heap.size()) < _openCapacity) return;
    // A capacity of 0 would never grow by doubling.
    int64_t grown = std::max<int64_t>(1, int64_t(_openCapacity) * 2);
    _openCapacity = static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
    _heap.reserve(static_cast<size_t>(std::min<int64_t>(_openCapacity, 2 * SceneMap::kCellCount)));
}

// The heap orders by (f, node index); node indices follow the enqueue order, which makes ties
// come out first-in first-out, and a priority change keeps the node's place among equals.
namespace {
inline bool Before(double fa, int32_t na, double fb, int32_t nb) {
    return fa < fb || (fa == fb && na < nb);
}
}  // namespace

void AStar::SiftUp(int32_t pos, HeapEntry entry) {
    while (pos > 0) {
        int32_t parent = (pos - 1) >> 1;
        const HeapEntry& p = _heap[static_cast<size_t>(parent)];
        if (!Before(entry.f, entry.node, p.f, p.node)) break;
        _heap[static_cast<size_t>(pos)] = p;
        _nodes[static_cast<size_t>(p.node)].heapPos = pos;
        pos = parent;
    }
    _heap[static_cast<size_t>(pos)] = entry;
    _nodes[static_cast<size_t>(entry.node)].heapPos = pos;
}

void AStar::SiftDown(int32_t pos, HeapEntry entry) {
    const int32_t count = static_cast<int32_t>(_heap.size());
    for (;;) {
        int32_t child = 2 * pos + 1;
        if (child >= count) break;
        const HeapEntry* c = &_heap[static_cast<size_t>(child)];
        if (child + 1 < count) {
            const HeapEntry& r = _heap[static_cast<size_t>(child + 1)];
            if (Before(r.f, r.node, c->f, c->node)) {
                ++child;
                c = &r;
            }
        }
        if (!Before(c->f, c->node, entry.f, entry.node)) break;
        _heap[static_cast<size_t>(pos)] = *c;
        _nodes[static_cast<size_t>(c->node)].heapPos = pos;
        pos = child;
    }
    _heap[static_cast<size_t>(pos)] = entry;
    _nodes[static_cast<size_t>(entry.node)].heapPos = pos;
}

void AStar::Enqueue(int32_t node, double f) {
    _heap.push_back(HeapEntry{f, node});
    SiftUp(static_cast<int32_t>(_heap.size()) - 1, HeapEntry{f, node});
}

int32_t AStar::Dequeue() {
    int32_t top = _heap.front().node;
    HeapEntry last = _heap.back();
    _heap.pop_back();
    if (!_heap.empty()) SiftDown(0, last);
    _nodes[static_cast<size_t>(top)].heapPos = -1;
    return top;
}

void AStar::AddStartPath(int32_t x, int32_t y, double f, double g, int32_t buildingId) {
    (void)f;
    SceneMap& map = RequireMap();
    MapNode* cell = map.Get(x, y);
    if (!cell) return;
    const double n = cell->objectCount;
    // n * n in 64 bits: the crowding cost must not wrap negative for large counts.
    const double n2 = static_cast<double>(int64_t(cell->objectCount) * cell->objectCount);
    const double g0 = cell->weight + g + _areaWeightC + _areaWeightA * n2 + _areaWeightB * n;
    const double f0 = g0 + Heuristic(cell->x, cell->y);
    const int32_t key = SceneMap::Key(x, y);
    CellState& state = _cells[key];
    if (state.openGen == _generation) {
        Node& node = _nodes[static_cast<size_t>(state.node)];
        if (f0 < node.f) {
            node.f = f0;
            node.g = g0;
            node.buildingId = buildingId;
            SiftUp(node.heapPos, HeapEntry{f0, state.node});
            ++_searchCount;
        }
        return;
    }
    GrowOpenSetIfFull();
    int32_t index = NewNode(key, f0, g0, buildingId, -1);
    Enqueue(index, f0);
    state.openGen = _generation;
    state.node = index;
    ++_searchCount;
}

void AStar::AddStart(int32_t sx, int32_t sy, int32_t ex, int32_t ey, double g, int32_t buildingId,
                     int32_t bsx, int32_t bsy, int32_t bex, int32_t bey) {
    SceneMap& map = RequireMap();
    const double range2 = _attackRange * _attackRange;
    const int64_t x1 = ClampHigh(ex, SceneMap::kLength);
    const int64_t y0 = ClampLow(sy);
    const int64_t y1 = ClampHigh(ey, SceneMap::kWidth);
    for (int64_t x = ClampLow(sx); x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            const auto cx = static_cast<int32_t>(x);
            const auto cy = static_cast<int32_t>(y);
            const MapNode* cell = map.Find(SceneMap::Key(cx, cy));
            if (!cell || cell->color == MapColor::red) continue;
            if (GetDistance(cx, cy, bsx, bsy, bex, bey) > range2) continue;
            AddStartPath(cx, cy, 0, g, buildingId);
        }
    }
}

void AStar::AddStartRadius(int32_t sx, int32_t sy, int32_t radius, double g, int32_t buildingId) {
    SceneMap& map = RequireMap();
    const int64_t r = radius;
    const int64_t r2 = r * r;
    // Only the offsets that land on the grid can name a cell; the order stays i outer, j inner.
    const int64_t i0 = std::max<int64_t>(-r, -int64_t(sx));
    const int64_t i1 = std::min<int64_t>(r, SceneMap::kLength - 1 - int64_t(sx));
    const int64_t j0 = std::max<int64_t>(-r, -int64_t(sy));
    const int64_t j1 = std::min<int64_t>(r, SceneMap::kWidth - 1 - int64_t(sy));
    for (int64_t i = i0; i <= i1; ++i) {
        for (int64_t j = j0; j <= j1; ++j) {
            if (i * i + j * j > r2) continue;
            const int64_t x = sx + i;
            const int64_t y = sy + j;
            if (x < 0 || y < 0 || x >= SceneMap::kLength || y >= SceneMap::kWidth) continue;
            const auto cx = static_cast<int32_t>(x);
            const auto cy = static_cast<int32_t>(y);
            const MapNode* cell = map.Find(SceneMap::Key(cx, cy));
            if (!cell || cell->color == MapColor::red) continue;
            AddStartPath(cx, cy, 0, g, buildingId);
        }
    }
}

const std::vector<int32_t>& AStar::BuildResult(int32_t goalNode) {
    _result.clear();
    _result.push_back(_searchCount);
    _result.push_back(0);
    int32_t last = goalNode;
    for (int32_t i = goalNode; i >= 0; i = _nodes[static_cast<size_t>(i)].parent) {
        const int32_t key = _nodes[static_cast<size_t>(i)].key;
        _result.push_back(key / SceneMap::kWidth);
        _result.push_back(key % SceneMap::kWidth);
        last = i;
    }
    _result[1] = _nodes[static_cast<size_t>(last)].buildingId;
    return _result;
}

const std::vector<int32_t>& AStar::Search() {
    SceneMap& map = RequireMap();
    const uint32_t gen = _generation;
    while (!_heap.empty()) {
        const int32_t current = Dequeue();
        const int32_t key = _nodes[static_cast<size_t>(current)].key;
        const double curG = _nodes[static_cast<size_t>(current)].g;
        CellState& state = _cells[key];
        if (state.openGen == gen && state.node == current) state.openGen = 0;
        state.closedGen = gen;

        const int32_t cx = key / SceneMap::kWidth;
        const int32_t cy = key % SceneMap::kWidth;
        if (cx == _gx && cy == _gy) return BuildResult(current);
        const MapNode* curCell = map.Find(key);
        if (!curCell) continue;

        int32_t sum = 0;
        for (int d = 0; d < 8; ++d) {
            const int32_t nx = cx + kDx[d];
            const int32_t ny = cy + kDy[d];
            if (!SceneMap::InRange(nx, ny)) continue;
            const int32_t nkey = key + kDx[d] * SceneMap::kWidth + kDy[d];
            const MapNode* next = map.Find(nkey);
            if (!next) continue;
            if (_isXY4) {
                sum += kW[d];
                if ((kM[d] & ~sum) == 0) continue;
            }
            CellState& ns = _cells[nkey];
            if (ns.closedGen == gen) {
                // Closed cells are never reopened; the cost would be thrown away, but a wall the
                // table does not cover is still an error.
                if (next->buildingLevel != 0) WallValue(next->buildingLevel);
                continue;
            }
            const double cost = StepCost(map, *curCell, *next, cx, cy, nx, ny, d >= 4);
            const double g = curG + cost;
            const double f = g + Heuristic(nx, ny);
            if (ns.openGen == gen) {
                Node& node = _nodes[static_cast<size_t>(ns.node)];
                if (f < node.f) {
                    node.f = f;
                    node.g = g;
                    node.parent = current;
                    SiftUp(node.heapPos, HeapEntry{f, ns.node});
                    ++_searchCount;
                }
            } else {
                int32_t index = NewNode(nkey, f, g, next->buildingId, current);
                GrowOpenSetIfFull();
                Enqueue(index, f);
                ns.openGen = gen;
                ns.node = index;
                ++_searchCount;
            }
        }
    }
    _result.clear();
    _result.push_back(_searchCount);
    _result.push_back(0);
    return _result;
}

void AStar::Clear() {
    _searchCount = 0;
    _heap.clear();
    _nodes.clear();
    if (_nodes.capacity() > static_cast<size_t>(_poolLimit)) {
        // Keep at most the pool limit between queries, so one huge search does not pin memory.
        std::vector<Node> kept;
        kept.reserve(static_cast<size_t>(_poolLimit));
        _nodes.swap(kept);
    }
    _wallValue.clear();
    _hasWallValue = false;
    if (++_generation == 0) {
        // After 2^32 queries the stamps could collide: start them over.
        std::fill_n(_cells.get(), SceneMap::kCellCount, CellState{0, 0, 0});
        _generation = 1;
    }
}

}  // namespace Kiv::B3::Base
