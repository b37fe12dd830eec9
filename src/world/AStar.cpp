#include "world/AStar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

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

// The eight-direction heuristic is max(dx, dy) + D(min(dx, dy)) with D(m) = m - m/2 - m/4 + m/16
// (integer halves, as the formula floors them); D by table for goals within kNearGoal of the grid.
constexpr int32_t kNearGoal = 1024;
constexpr int32_t kDiagonalTableSize = SceneMap::kLength + SceneMap::kWidth + 2 * kNearGoal;
struct DiagonalTable {
    int32_t part[kDiagonalTableSize];
    constexpr DiagonalTable() : part() {
        for (int32_t m = 0; m < kDiagonalTableSize; ++m)
            part[m] = m - (m >> 1) - (m >> 2) + (m >> 4);
    }
};
constexpr DiagonalTable kDiagonal;

// Four-direction mode: by the bits of the straight neighbours that exist, the diagonals that may
// be taken (those with a missing straight neighbour beside them).
constexpr uint32_t kDiagonalsTaken[16] = {
    0xF0, 0xF0, 0xF0, 0xE0, 0xF0, 0xF0, 0xD0, 0xC0, 0xF0, 0x70, 0xF0, 0x60, 0xB0, 0x30, 0x90, 0x00,
};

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
      _listHead(new int32_t[kRing + 1]),
      _cells(new CellState[SceneMap::kCellCount]()),
      _closedBits(new uint8_t[SceneMap::kLength * SceneMap::kRowBytes]()) {
    _listHead[kFar] = -1;
    if (maxSize < 0) {
        throw std::invalid_argument(
            Format("AStar: the open set's capacity must not be negative (got {0})", maxSize));
    }
    _heap.reserve(static_cast<size_t>(std::min(maxSize, SceneMap::kCellCount)));
    _run.reserve(_heap.capacity());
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
    if (next.buildingLevel != 0) cost = WallCost(next, cost);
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

[[gnu::always_inline]] inline int32_t AStar::NewNode(int32_t key, double f, int32_t buildingId,
                                                     int32_t parent) {
    if (static_cast<size_t>(_nodeCount) == _nodes.size()) [[unlikely]]
        GrowNodes();
    _nodes[static_cast<size_t>(_nodeCount)] = Node{f, key, parent, buildingId, -1, -1, -1};
    return _nodeCount++;
}

void AStar::GrowNodes() {
    _nodes.resize(std::max<size_t>(64, _nodes.size() * 2));
}

[[gnu::always_inline]] inline void AStar::GrowOpenSetIfFull() {
    if (OpenCount() < _openCapacity) return;
    // A capacity of 0 would never grow by doubling.
    int64_t grown = std::max<int64_t>(1, int64_t(_openCapacity) * 2);
    _openCapacity = static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
}

[[gnu::always_inline]] inline uint64_t AStar::Ordered(double f) {
    // + 0.0 turns -0 into +0, which compare equal as doubles.
    const uint64_t bits = std::bit_cast<uint64_t>(f + 0.0);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

// The heap orders by (f, node index); node indices follow the enqueue order, which makes ties
// come out first-in first-out, and a priority change keeps the node's place among equals.
[[gnu::always_inline]] inline AStar::HeapKey AStar::MakeKey(double f, int32_t node, int32_t cell) {
    return (HeapKey(Ordered(f)) << 64) | (uint64_t(uint32_t(node)) << 32) | uint32_t(cell);
}

namespace {
inline int32_t NodeOf(unsigned __int128 key) {
    return static_cast<int32_t>(uint32_t(key >> 32));
}
inline int32_t CellOf(unsigned __int128 key) {
    return static_cast<int32_t>(uint32_t(key));
}
}  // namespace

// A node is expanded some while after it is made, and its neighbours are mostly cells the query
// has not touched yet: asking for them early hides most of the wait for memory.
[[gnu::always_inline]] inline void AStar::Prefetch(int32_t key) const {
    constexpr int32_t W = SceneMap::kWidth;
    if (key <= W || key >= SceneMap::kCellCount - W - 1) return;
    const SceneMap::StepCell* steps = _steps + key - 1;
    const CellState* states = _cells.get() + key - 1;
    auto row = [&](int32_t offset) __attribute__((always_inline)) {
        __builtin_prefetch(steps + offset);
        __builtin_prefetch(reinterpret_cast<const char*>(steps + offset + 3) - 1);
        __builtin_prefetch(states + offset);
        __builtin_prefetch(reinterpret_cast<const char*>(states + offset + 3) - 1);
    };
    row(-W);
    row(0);
    row(W);
}

[[gnu::always_inline]] inline void AStar::SiftUp(int32_t pos, HeapKey entry) {
    HeapKey* heap = _heap.data();
    while (pos > 0) {
        const int32_t parent = (pos - 1) >> 2;
        if (!(entry < heap[parent])) break;
        heap[pos] = heap[parent];
        pos = parent;
    }
    heap[pos] = entry;
}

void AStar::SiftDown(int32_t pos, HeapKey entry) {
    HeapKey* heap = _heap.data();
    const int32_t count = static_cast<int32_t>(_heap.size());
    for (;;) {
        const int32_t first = 4 * pos + 1;
        if (first >= count) break;
        int32_t best = first;
        HeapKey bestKey = heap[first];
        if (first + 3 < count) {
            // Full family: pick the least of four without data-dependent branches.
            const HeapKey a = heap[first + 1], b = heap[first + 2], c = heap[first + 3];
            const int32_t ab = a < b ? first + 1 : first + 2;
            const HeapKey abKey = a < b ? a : b;
            const int32_t cd = c < bestKey ? first + 3 : first;
            const HeapKey cdKey = c < bestKey ? c : bestKey;
            best = abKey < cdKey ? ab : cd;
            bestKey = abKey < cdKey ? abKey : cdKey;
        } else {
            for (int32_t c = first + 1; c < count; ++c) {
                if (heap[c] < bestKey) {
                    best = c;
                    bestKey = heap[c];
                }
            }
        }
        if (!(bestKey < entry)) break;
        heap[pos] = bestKey;
        pos = best;
    }
    heap[pos] = entry;
}

// A bucket's nodes, gathered in the heap's array, become the sorted run.
void AStar::MakeRun() {
    _run.swap(_heap);
    _heap.clear();
    _runPos = 0;
    SortRun();
    // The search prefetches two entries ahead in the run; the first two are asked for here.
    for (size_t i = 0; i < std::min<size_t>(2, _run.size()); ++i) Prefetch(CellOf(_run[i]));
}

void AStar::SortRun() {
    const size_t n = _run.size();
    if (n > 32) {
        std::sort(_run.begin(), _run.end());
        return;
    }
    // Lists hand their nodes newest first, so a bucket comes nearly sorted the other way round.
    std::reverse(_run.begin(), _run.end());
    HeapKey* run = _run.data();
    for (size_t i = 1; i < n; ++i) {
        const HeapKey key = run[i];
        size_t j = i;
        for (; j > 0 && key < run[j - 1]; --j) run[j] = run[j - 1];
        run[j] = key;
    }
}

[[gnu::always_inline]] inline void AStar::ListPush(int32_t list, int32_t node) {
    int32_t head = _listHead[list];
    if (list != kFar) {
        uint64_t& word = _listBits[list >> 6];
        const uint64_t bit = uint64_t(1) << (list & 63);
        if (!(word & bit)) head = -1;  // an empty ring bucket's head is stale
        word |= bit;
    }
    Node& n = _nodes[static_cast<size_t>(node)];
    n.pos = -2 - list;
    n.prev = -1;
    n.next = head;
    if (head >= 0) _nodes[static_cast<size_t>(head)].prev = node;
    _listHead[list] = node;
    ++_listCount;
}

[[gnu::always_inline]] inline void AStar::ListUnlink(int32_t list, int32_t node) {
    Node& n = _nodes[static_cast<size_t>(node)];
    if (n.prev >= 0) {
        _nodes[static_cast<size_t>(n.prev)].next = n.next;
    } else {
        _listHead[list] = n.next;
        if (n.next < 0 && list != kFar) _listBits[list >> 6] &= ~(uint64_t(1) << (list & 63));
    }
    if (n.next >= 0) _nodes[static_cast<size_t>(n.next)].prev = n.prev;
    n.pos = -1;
    --_listCount;
    if (list == kFar) --_farCount;
}

template <bool kBulk>
[[gnu::always_inline]] inline void AStar::Enqueue(int32_t node) {
    const uint64_t ordered = Ordered(_nodes[static_cast<size_t>(node)].f);
    const uint64_t bucket = ordered >> kBucketShift;
    if (bucket <= _bucket) {
        const HeapKey key = (HeapKey(ordered) << 64) | (uint64_t(uint32_t(node)) << 32) |
                            uint32_t(_nodes[static_cast<size_t>(node)].key);
        _heap.push_back(key);
        _nodes[static_cast<size_t>(node)].pos = kInHeap;
        ++_heapCount;
        if constexpr (!kBulk) {
            // In the current bucket: it comes up soon.
            Prefetch(_nodes[static_cast<size_t>(node)].key);
            SiftUp(static_cast<int32_t>(_heap.size()) - 1, key);
        }
    } else if (bucket - _bucket < kRing) {
        ListPush(static_cast<int32_t>(bucket & (kRing - 1)), node);
    } else {
        ListPush(kFar, node);
        ++_farCount;
        _farLeast = std::min(_farLeast, bucket);
    }
}

[[gnu::always_inline]] inline void AStar::Requeue(int32_t node) {
    Node& n = _nodes[static_cast<size_t>(node)];
    if (n.pos == kInHeap) {
        // The old entry stays behind and is skipped when it comes up.
        const HeapKey key = MakeKey(n.f, node, n.key);
        _heap.push_back(key);
        SiftUp(static_cast<int32_t>(_heap.size()) - 1, key);
        return;
    }
    const int32_t list = -2 - n.pos;
    const uint64_t bucket = Ordered(n.f) >> kBucketShift;
    // Lists are unordered: a node whose bucket did not change stays where it is.
    if (list != kFar && bucket > _bucket && bucket - _bucket < kRing &&
        static_cast<int32_t>(bucket & (kRing - 1)) == list)
        return;
    ListUnlink(list, node);
    Enqueue(node);
}

void AStar::MoveListToHeap(int32_t list) {
    Node* nodes = _nodes.data();
    int32_t moved = 0;
    for (int32_t i = _listHead[list]; i >= 0;) {
        Node& n = nodes[i];
        const int32_t next = n.next;
        n.pos = kInHeap;
        _heap.push_back(MakeKey(n.f, i, n.key));
        ++moved;
        i = next;
    }
    _listCount -= moved;
    _heapCount += moved;
    _listHead[list] = -1;
    _listBits[list >> 6] &= ~(uint64_t(1) << (list & 63));
}

// The starts of a query, all added before its search, are sorted in at once: the queue begins
// at their least bucket.
void AStar::QueueStarts() {
    if (_nodeCount == 0) return;
    uint64_t least = ~uint64_t(0);
    for (int32_t i = 0; i < _nodeCount; ++i)
        least = std::min(least, Ordered(_nodes[static_cast<size_t>(i)].f) >> kBucketShift);
    _bucket = least;
    for (int32_t i = 0; i < _nodeCount; ++i) Enqueue<true>(i);
    MakeRun();
}

// The heap ran empty: the next bucket's nodes become the heap.
bool AStar::Refill() {
    if (_listCount == 0) return false;
    uint64_t next = ~uint64_t(0);
    if (_listCount > _farCount) {
        // Every ring bucket lies in (_bucket, _bucket + kRing): the first set bit from the slot
        // after _bucket's, going round, is the least.
        const int32_t from = static_cast<int32_t>((_bucket + 1) & (kRing - 1));
        int32_t word = from >> 6;
        uint64_t bits = _listBits[word] & (~uint64_t(0) << (from & 63));
        while (bits == 0) {
            word = (word + 1) & (kRing / 64 - 1);
            bits = _listBits[word];
        }
        const int32_t slot = word * 64 + std::countr_zero(bits);
        next = _bucket + 1 + static_cast<uint64_t>((slot - from) & (kRing - 1));
    }
    if (_farCount > 0 && next >= _farLeast) {
        // The far list may hold the least bucket: take it whole and sort it in again.
        int32_t far = _listHead[kFar];
        _listHead[kFar] = -1;
        _listCount -= _farCount;
        _farCount = 0;
        uint64_t least = next;
        for (int32_t i = far; i >= 0; i = _nodes[static_cast<size_t>(i)].next)
            least = std::min(least, Ordered(_nodes[static_cast<size_t>(i)].f) >> kBucketShift);
        _bucket = least;
        _farLeast = ~uint64_t(0);
        if (next == least) MoveListToHeap(static_cast<int32_t>(next & (kRing - 1)));
        while (far >= 0) {
            const int32_t following = _nodes[static_cast<size_t>(far)].next;
            Enqueue<true>(far);
            far = following;
        }
    } else {
        _bucket = next;
        MoveListToHeap(static_cast<int32_t>(next & (kRing - 1)));
    }
    MakeRun();
    return true;
}

[[gnu::always_inline]] inline AStar::HeapKey AStar::Dequeue() {
    const uint32_t openMark = OpenMark();
    for (;;) {
        HeapKey entry;
        const bool runLeft = _runPos < _run.size();
        if (runLeft && (_heap.empty() || _run[_runPos] < _heap.front())) {
            entry = _run[_runPos++];
        } else if (!_heap.empty()) {
            entry = _heap.front();
            const HeapKey last = _heap.back();
            _heap.pop_back();
            if (!_heap.empty()) SiftDown(0, last);
        } else {
            if (!Refill()) return kNoEntry;
            continue;
        }
        // A node's f only goes down, and every time it does in the heap it gets a new entry: its
        // entry with the least f comes out first, so an entry whose node is no longer the cell's
        // open one was left behind.
        const CellState& state = _cells[CellOf(entry)];
        if (!IsOpen(state.mark, openMark) || state.node != NodeOf(entry)) continue;
        --_heapCount;
        return entry;
    }
}

void AStar::AddStartPath(int32_t x, int32_t y, double f, double g, int32_t buildingId) {
    (void)f;
    SceneMap& map = RequireMap();
    if (const MapNode* cell = map.Get(x, y))
        AddStartCell(SceneMap::Key(x, y), *cell, g, buildingId);
}

void AStar::AddStartCell(int32_t key, const MapNode& cell, double g, int32_t buildingId) {
    const double n = cell.objectCount;
    // n * n in 64 bits: the crowding cost must not wrap negative for large counts.
    const double n2 = static_cast<double>(int64_t(cell.objectCount) * cell.objectCount);
    const double g0 = cell.weight + g + _areaWeightC + _areaWeightA * n2 + _areaWeightB * n;
    const double f0 = g0 + Heuristic(cell.x, cell.y);
    CellState& state = _cells[key];
    if (IsOpen(state.mark, OpenMark())) {
        Node& node = _nodes[static_cast<size_t>(state.node)];
        if (f0 < node.f) {
            node.f = f0;
            state.g = g0;
            node.buildingId = buildingId;
            if (_searched) Requeue(state.node);
            ++_searchCount;
        }
        return;
    }
    GrowOpenSetIfFull();
    const int32_t index = NewNode(key, f0, buildingId, -1);
    // Before the first search the starts wait unqueued; the search sorts them in at once.
    if (_searched) Enqueue(index);
    state.mark = (state.mark >> 2) == _generation ? state.mark | 1u : OpenMark();
    state.node = index;
    state.g = g0;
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
            AddStartCell(SceneMap::Key(cx, cy), *cell, g, buildingId);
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
            AddStartCell(SceneMap::Key(cx, cy), *cell, g, buildingId);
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
    if (_isXY4) return _weightAddNear ? Run<true, true>(map) : Run<true, false>(map);
    return _weightAddNear ? Run<false, true>(map) : Run<false, false>(map);
}

double AStar::WallCost(const MapNode& next, double cost) const {
    const double fixed = WallValue(next.buildingLevel);
    return RuntimeMax(std::fabs(RuntimeMax(next.buildingHpPercent, _hpPercent) * cost + fixed),
                      _minWallValue);
}

namespace {
// Row bits (the columns y - 1, y, y + 1 of one row) to neighbour bits in the search's order.
constexpr uint8_t kRowToNeighbours[3][8] = {
    {0x00, 0x20, 0x04, 0x24, 0x40, 0x60, 0x44, 0x64},  // row x - 1: directions 5, 2, 6
    {0x00, 0x02, 0x00, 0x02, 0x08, 0x0A, 0x08, 0x0A},  // row x: directions 1, 3
    {0x00, 0x10, 0x01, 0x11, 0x80, 0x90, 0x81, 0x91},  // row x + 1: directions 4, 0, 7
};
// Columns y - 1, y, y + 1 of row x (y >= 1), in the low three bits.
inline uint32_t RowBits(const uint8_t* bits, int32_t x, int32_t y) {
    const auto from = static_cast<uint32_t>(y - 1);
    uint64_t word;
    std::memcpy(&word, bits + x * SceneMap::kRowBytes + from / 8, sizeof word);
    return static_cast<uint32_t>(word >> (from % 8)) & 7u;
}
}  // namespace

// The eight neighbours of an inner cell (0 < x < length - 1, 0 < y < width - 1) as bits.
[[gnu::always_inline]] inline uint32_t AStar::NeighbourBits(const uint8_t* bits, int32_t x,
                                                            int32_t y) {
    return kRowToNeighbours[0][RowBits(bits, x - 1, y)] | kRowToNeighbours[1][RowBits(bits, x, y)] |
           kRowToNeighbours[2][RowBits(bits, x + 1, y)];
}

// The neighbours set in the first bit rows and clear in the second.
[[gnu::always_inline]] inline uint32_t AStar::NeighbourBitsBut(const uint8_t* bits,
                                                               const uint8_t* but, int32_t x,
                                                               int32_t y) {
    const uint8_t* row = bits + (x - 1) * SceneMap::kRowBytes;
    const uint8_t* butRow = but + (x - 1) * SceneMap::kRowBytes;
    const auto from = static_cast<uint32_t>(y - 1);
    uint64_t a0, a1, a2, b0, b1, b2;
    std::memcpy(&a0, row + from / 8, 8);
    std::memcpy(&a1, row + SceneMap::kRowBytes + from / 8, 8);
    std::memcpy(&a2, row + 2 * SceneMap::kRowBytes + from / 8, 8);
    std::memcpy(&b0, butRow + from / 8, 8);
    std::memcpy(&b1, butRow + SceneMap::kRowBytes + from / 8, 8);
    std::memcpy(&b2, butRow + 2 * SceneMap::kRowBytes + from / 8, 8);
    const uint32_t shift = from % 8;
    return kRowToNeighbours[0][((a0 & ~b0) >> shift) & 7u] |
           kRowToNeighbours[1][((a1 & ~b1) >> shift) & 7u] |
           kRowToNeighbours[2][((a2 & ~b2) >> shift) & 7u];
}

// Offers a neighbour the step from current with g and f: an open cell takes a lower f, a cell not
// yet open gets its node. 1 when the effort count grows.
[[gnu::always_inline]] inline int32_t AStar::Relax(CellState& ns, bool open, uint32_t openMark,
                                                   int32_t nkey, int32_t buildingId, double f,
                                                   double g, int32_t current) {
    if (open) {
        const int32_t index = ns.node;
        Node& node = _nodes[static_cast<size_t>(index)];
        if (!(f < node.f)) return 0;
        node.f = f;
        ns.g = g;
        node.parent = current;
        Requeue(index);
        return 1;
    }
    const int32_t index = NewNode(nkey, f, buildingId, current);
    Prefetch(nkey);
    GrowOpenSetIfFull();
    Enqueue(index);
    ns.mark = openMark;
    ns.node = index;
    ns.g = g;
    return 1;
}

// One node inside the border, with every closed cell known to pass the wall table: the closed
// and missing neighbours are sorted out from the marks before any cell is read, and only the rest
// are weighed. False, with nothing done, when a neighbour's cell would have to be made from the
// template (the step-by-step path does that in order).
template <bool kXY4, bool kAddNear>
[[gnu::always_inline]] inline bool AStar::ExpandInside(const SceneMap& map, int32_t current,
                                                       int32_t key, int32_t cx, int32_t cy,
                                                       double curG, int32_t curBuilding,
                                                       bool hasTemplate) {
    constexpr int32_t W = SceneMap::kWidth;
    constexpr int32_t kOff[8] = {W, -1, -W, 1, W - 1, -W - 1, -W + 1, W + 1};
    const uint32_t openMark = OpenMark();
    CellState* const states = _cells.get() + key;
    uint32_t left;
    if (kXY4 || hasTemplate) {
        const uint32_t exist = NeighbourBits(map.existsBits(), cx, cy);
        if (exist != 0xFF && hasTemplate) return false;
        uint32_t taken = exist;
        if constexpr (kXY4) taken &= 0xFu | kDiagonalsTaken[exist & 0xFu];
        left = taken & ~NeighbourBits(_closedBits.get(), cx, cy);
    } else {
        left = NeighbourBitsBut(map.existsBits(), _closedBits.get(), cx, cy);
    }
    const SceneMap::StepCell* steps = _steps + key;
    const uint32_t walls = NeighbourBits(map.wallBits(), cx, cy);
    const int32_t* ax = _goalDx + cx;
    const int32_t* ay = _goalDy + cy;
    int32_t count = 0;
    // Straight steps first, then diagonals (the enqueue order), each loop with its kind fixed.
    auto weigh = [&]<bool diagonal>(uint32_t left) __attribute__((always_inline)) {
        for (; left != 0; left &= left - 1) {
            const int d = std::countr_zero(left);
            CellState& ns = states[kOff[d]];
            const bool open = IsOpen(ns.mark, openMark);
            const SceneMap::StepCell& next = steps[kOff[d]];
            const bool wall = (walls >> d) & 1u;
            // Off a wall, no step onto the cell costs less than min(1, weight) (side cells can
            // lower a squeeze), and rounding keeps the order of sums: an open cell that cannot
            // get a lower g is left there.
            if (open && !(kAddNear && diagonal) && !wall &&
                !(curG + std::min(1.0, static_cast<double>(next.weight)) < ns.g))
                continue;
            int64_t w = next.weight;
            if constexpr (kAddNear && diagonal) {
                const SceneMap::StepCell& a = steps[kDx[d] * W];
                const SceneMap::StepCell& b = steps[kDy[d]];
                w += (a.buildingId != 0) * int64_t(a.weight);
                w += (b.buildingId != 0) * int64_t(b.weight);
            }
            const bool inside = (curBuilding != 0) & (curBuilding == next.buildingId);
            double cost = inside ? 1.0 : static_cast<double>(w);
            if constexpr (diagonal) cost += kDiagonalExtra;
            if (wall) [[unlikely]]
                cost = WallCost(map.cellsData()[key + kOff[d]], cost);
            const double g = curG + cost;
            // The same cell's h is added to both, and rounding keeps the order of the sums, so a
            // g that is not lower cannot give a lower f.
            if (open && !(g < ns.g)) continue;
            const int32_t hx = ax[kDx[d]], hy = ay[kDy[d]];
            double h;
            if constexpr (kXY4) {
                h = static_cast<double>(hx + hy);
            } else {
                // Both picks without branches: which is larger does not repeat from step to step.
                const int32_t lo = hx < hy ? hx : hy;
                h = static_cast<double>(hx + hy - lo + kDiagonal.part[lo]);
            }
            const double f = g + h;
            count += Relax(ns, open, openMark, key + kOff[d], next.buildingId, f, g, current);
        }
    };
    weigh.template operator()<false>(left & 0x0Fu);
    weigh.template operator()<true>(left & 0xF0u);
    _searchCount += count;
    return true;
}

// The search loop, compiled once per mode so that the per-neighbour work has no mode tests and
// the direction offsets are constants.
template <bool kXY4, bool kAddNear>
const std::vector<int32_t>& AStar::Run(SceneMap& map) {
    const uint32_t openMark = OpenMark();
    const uint32_t closedMark = ClosedMark();
    const int32_t gx = _gx;
    const int32_t gy = _gy;
    auto heuristic = [gx, gy](int32_t x, int32_t y) {
        const int32_t dx = x > gx ? x - gx : gx - x;
        const int32_t dy = y > gy ? y - gy : gy - y;
        if constexpr (kXY4) return static_cast<double>(dx + dy);
        const int32_t m = dx < dy ? dx : dy;
        return static_cast<double>(dx + dy - (m >> 1) - (m >> 2) + (m >> 4));
    };
    // Cells are on the grid, so the goal is compared as coordinates (an off-grid goal is never
    // reached); the cheap 32-bit heuristic is exact while the goal is near the grid.
    const bool nearGoal = std::abs(int64_t(gx)) < (1 << 29) && std::abs(int64_t(gy)) < (1 << 29);
    const bool goalByTable = gx >= -kNearGoal && gx < SceneMap::kLength + kNearGoal &&
                             gy >= -kNearGoal && gy < SceneMap::kWidth + kNearGoal;
    const bool hasTemplate = map.defaultValue() != nullptr;
    // A closed neighbour is skipped unweighed once every closed cell is known to pass the wall
    // table: cells opened by this search passed it when they were weighed, so only the starts
    // need a look, and only when no earlier search left closed cells behind.
    bool fastNeighbours = goalByTable && !_searched;
    for (size_t i = 0; fastNeighbours && i < static_cast<size_t>(_nodeCount); ++i) {
        const MapNode* cell = map.cellsData() + _nodes[i].key;
        const uint32_t slot = static_cast<uint32_t>(cell->buildingLevel) - 1u;
        if (cell->buildingLevel != 0 && !(_hasWallValue && slot < _wallValue.size()))
            fastNeighbours = false;
    }
    if (fastNeighbours) {
        for (int32_t x = 0; x < SceneMap::kLength; ++x) _goalDx[x] = std::abs(x - gx);
        for (int32_t y = 0; y < SceneMap::kWidth; ++y) _goalDy[y] = std::abs(y - gy);
    }
    if (!_searched) QueueStarts();
    _searched = true;

    for (;;) {
        const HeapKey entry = Dequeue();
        if (entry == kNoEntry) break;
        // Two ahead: one ahead comes too late to hide the wait.
        if (_runPos + 1 < _run.size()) Prefetch(CellOf(_run[_runPos + 1]));
        const int32_t current = NodeOf(entry);
        const int32_t key = CellOf(entry);
        CellState& state = _cells[key];
        const double curG = state.g;
        state.mark = closedMark;

        // Keys are never negative: unsigned division is cheaper.
        const int32_t cx = static_cast<int32_t>(static_cast<uint32_t>(key) / SceneMap::kWidth);
        const int32_t cy = static_cast<int32_t>(static_cast<uint32_t>(key) % SceneMap::kWidth);
        const auto ucy = static_cast<uint32_t>(cy);
        // The closed bit is set after the neighbours' bits are read: a read over a byte that was
        // just written waits for the write.
        uint8_t& closedByte = _closedBits[cx * SceneMap::kRowBytes + ucy / 8];
        const auto closedBit = uint8_t(1u << (ucy % 8));
        if (cx == gx && cy == gy) {
            closedByte |= closedBit;
            return BuildResult(current);
        }
        // Cells are never removed, so a queued node's cell exists, unless the map was changed
        // after its start was added: then it is made from the template or skipped, as any
        // missing cell is.
        if (!SceneMap::BitAt(map.existsBits(), cx, cy) && !map.Find(key)) [[unlikely]] {
            closedByte |= closedBit;
            continue;
        }
        const int32_t curBuilding = _steps[key].buildingId;
        const bool east = cx < SceneMap::kLength - 1;
        const bool west = cx > 0;
        const bool south = cy < SceneMap::kWidth - 1;
        const bool north = cy > 0;

        // Inside the border, with every neighbour's cell already made and every closed cell known
        // to pass the wall table, the closed and missing neighbours are sorted out without
        // branches and only the rest are weighed; anything else takes the step-by-step path.
        const bool inner = static_cast<uint32_t>(cx - 1) < uint32_t(SceneMap::kLength - 2) &&
                           static_cast<uint32_t>(cy - 1) < uint32_t(SceneMap::kWidth - 2);
        if (fastNeighbours && inner &&
            ExpandInside<kXY4, kAddNear>(map, current, key, cx, cy, curG, curBuilding,
                                         hasTemplate)) {
            closedByte |= closedBit;
            continue;
        }
        closedByte |= closedBit;

        [[maybe_unused]] int32_t sum = 0;
        auto visit = [&]<int D>(std::integral_constant<int, D>) __attribute__((always_inline)) {
            constexpr int32_t dx = kDx[D];
            constexpr int32_t dy = kDy[D];
            constexpr bool diagonal = D >= 4;
            if ((dx > 0 && !east) || (dx < 0 && !west) || (dy > 0 && !south) || (dy < 0 && !north))
                return;
            const int32_t nkey = key + dx * SceneMap::kWidth + dy;
            const MapNode* next = map.Find(nkey);
            if (!next) return;
            if constexpr (kXY4) {
                sum += kW[D];
                if ((kM[D] & ~sum) == 0) return;
            }
            CellState& ns = _cells[nkey];
            const uint32_t mark = ns.mark;
            if (IsClosed(mark, closedMark)) {
                // Closed cells are never reopened; the cost would be thrown away, but a wall the
                // table does not cover is still an error.
                if (next->buildingLevel != 0) WallValue(next->buildingLevel);
                return;
            }
            int64_t w = next->weight;
            if constexpr (diagonal && kAddNear) {
                // Squeezing past a building corner pays for the building cells on both sides;
                // both are straight neighbours, already looked at above.
                if (const MapNode* side = map.Find(key + dx * SceneMap::kWidth);
                    side && side->buildingId != 0) {
                    w += side->weight;
                }
                if (const MapNode* side = map.Find(key + dy); side && side->buildingId != 0) {
                    w += side->weight;
                }
            }
            // Inside one building's footprint every step costs the same.
            const double base = (curBuilding != 0 && curBuilding == next->buildingId)
                                    ? 1.0
                                    : static_cast<double>(w);
            double cost = diagonal ? base + kDiagonalExtra : base;
            if (next->buildingLevel != 0) cost = WallCost(*next, cost);
            const double g = curG + cost;
            const double f =
                g + (nearGoal ? heuristic(cx + dx, cy + dy) : Heuristic(cx + dx, cy + dy));
            _searchCount +=
                Relax(ns, IsOpen(mark, openMark), openMark, nkey, next->buildingId, f, g, current);
        };
        visit(std::integral_constant<int, 0>{});
        visit(std::integral_constant<int, 1>{});
        visit(std::integral_constant<int, 2>{});
        visit(std::integral_constant<int, 3>{});
        visit(std::integral_constant<int, 4>{});
        visit(std::integral_constant<int, 5>{});
        visit(std::integral_constant<int, 6>{});
        visit(std::integral_constant<int, 7>{});
    }
    _result.clear();
    _result.push_back(_searchCount);
    _result.push_back(0);
    return _result;
}

void AStar::Clear() {
    _searchCount = 0;
    _searched = false;
    _heap.clear();
    _run.clear();
    _runPos = 0;
    _heapCount = 0;
    _listHead[kFar] = -1;
    std::fill(std::begin(_listBits), std::end(_listBits), 0);
    _listCount = 0;
    _farCount = 0;
    _bucket = 0;
    _farLeast = ~uint64_t(0);
    _nodeCount = 0;
    if (_nodes.size() > static_cast<size_t>(_poolLimit)) {
        // Keep at most the pool limit between queries, so one huge search does not pin memory.
        std::vector<Node> kept(static_cast<size_t>(_poolLimit));
        _nodes.swap(kept);
    }
    std::fill_n(_closedBits.get(), SceneMap::kLength * SceneMap::kRowBytes, uint8_t(0));
    _wallValue.clear();
    _hasWallValue = false;
    if (++_generation == (1u << 30)) {
        // The marks hold 30 bits of generation: after that many queries, start them over.
        std::fill_n(_cells.get(), SceneMap::kCellCount, CellState{0, 0, 0});
        _generation = 1;
    }
}

}  // namespace Kiv::B3::Base
