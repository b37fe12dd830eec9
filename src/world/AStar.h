#pragma once
// Multi-source weighted A* over the battle grid. Lua adds the attack positions of every candidate
// target as starts and sets the goal at the mover's cell; the search runs backwards, so the first
// path found leads to the cheapest attack position and its cells come out in walking order.
//
// Results are fixed by the order (fScore, first-enqueue order) of the open set, so the layout
// below is free: nodes sit in a per-engine arena (their index is their enqueue order), open and
// closed sets are per-cell stamps that a new generation empties in O(1), and the open set is a
// bucket queue on f with a small indexed heap for the least bucket. After warm-up a query
// allocates nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "world/SceneMap.h"

namespace Kiv::B3::Base {

class AStar : public Engine::Object {
public:
    // Node slots an engine keeps between queries; slots beyond it are released by Clear. The
    // default keeps enough for a search over the whole grid, so no query allocates after the
    // first large one (about 1.5 MB per engine); 3000 is the small setting.
    static constexpr int32_t kSmallPoolLimit = 3000;
    static constexpr int32_t kDefaultPoolLimit = SceneMap::kCellCount;

    // maxSize is the open set's first capacity; it doubles whenever it is full. Negative sizes
    // are refused with std::invalid_argument.
    explicit AStar(int32_t maxSize);
    ~AStar() override;

    std::string TypeName() const override { return "Kiv.B3.Base.AStar"; }

    void SetMap(std::shared_ptr<SceneMap> map) {
        _steps = map ? map->stepCells() : nullptr;
        _map = std::move(map);
    }
    const std::shared_ptr<SceneMap>& map() const { return _map; }
    void SetGoal(int32_t x, int32_t y);
    void SetAttackRange(double atkR) { _attackRange = atkR; }
    void SetAreaWeightCoeff(double a, double b, double c);
    // Extra cost by wall level (index level - 1). Clear drops it.
    void SetWallFixedValue(std::span<const double> values);
    void SetHpPercent(double percent) { _hpPercent = percent; }
    void SetMinWallValue(double value) { _minWallValue = value; }
    void SetSearchIsXY4(bool isXY4) { _isXY4 = isXY4; }
    void WeightNeedAddNear(bool state) { _weightAddNear = state; }

    // Starts: the existing, non-red cells of the box sx..ex by sy..ey within the attack range of
    // the building rectangle bsx..bex by bsy..bey.
    void AddStart(int32_t sx, int32_t sy, int32_t ex, int32_t ey, double g, int32_t buildingId,
                  int32_t bsx, int32_t bsy, int32_t bex, int32_t bey);
    // Starts: the existing, non-red cells within radius of (sx, sy).
    void AddStartRadius(int32_t sx, int32_t sy, int32_t radius, double g, int32_t buildingId);
    // One start; f is not used (the start cost is computed from the cell).
    void AddStartPath(int32_t x, int32_t y, double f, double g, int32_t buildingId);

    // [searchCount, target building id, goal x, goal y, ..., start x, start y] when a path is
    // found, else [searchCount, 0]. The array is owned by the engine and overwritten by the next
    // search. Throws std::out_of_range when the search steps onto a wall whose level the wall
    // table does not cover, std::logic_error without a map; the engine stays usable after Clear.
    const std::vector<int32_t>& Search();
    // Ends a query: every node goes back to the pool, the open and closed sets empty, the wall
    // table is dropped and the effort count is zeroed.
    void Clear();

    // Squared distance from a point to an axis-aligned rectangle (0 inside).
    static double GetDistance(double px, double py, double lbx, double lby, double rtx, double rty);
    // Squared distance of two points.
    static double GetDistance(double sx, double sy, double ex, double ey);
    // The heuristic from a cell to the goal.
    double FScore(int32_t x, int32_t y) const;
    // The cost of the step from cell (cx, cy) to its neighbour (nx, ny), as the search pays it;
    // both cells must exist (std::out_of_range otherwise, or for an uncovered wall level).
    double GetWeight(int32_t cx, int32_t cy, int32_t nx, int32_t ny);
    bool IsGoal(int32_t x, int32_t y) const { return x == _gx && y == _gy; }
    static int32_t GetMapIndex(int32_t x, int32_t y) { return SceneMap::Key(x, y); }

    int32_t searchCount() const { return _searchCount; }
    int32_t OpenCount() const {
        // Before the first search every node is a start waiting to be queued.
        return _searched ? _heapCount + _listCount : _nodeCount;
    }
    int32_t OpenCapacity() const { return _openCapacity; }
    // Nodes made since the last Clear.
    int32_t NodeCount() const { return _nodeCount; }
    // Node slots ready for reuse without allocating.
    int32_t PooledNodeCount() const { return static_cast<int32_t>(_nodes.size()) - _nodeCount; }
    int32_t PoolLimit() const { return _poolLimit; }
    void SetPoolLimit(int32_t limit);

private:
    // 32 bytes. A node's g is kept by its cell (CellState::g): a cell has at most one node that
    // has not come out of the open set, and that is the one its state names.
    struct Node {
        double f;
        int32_t key;
        int32_t parent;  // node index, -1 on a start
        int32_t buildingId;
        int32_t pos;         // kInHeap (kept once taken out), or in list -2 - pos (<= -2)
        int32_t prev, next;  // list links
    };
    // (f, node, cell) packed so that one unsigned compare orders it: f mapped to an order-keeping
    // 64-bit integer, then the node index, which is also the enqueue order that breaks ties, then
    // the node's cell key, so that a dequeue needs nothing from the node itself.
    using HeapKey = unsigned __int128;
    static uint64_t Ordered(double f);
    static HeapKey MakeKey(double f, int32_t node, int32_t cell);
    // mark = generation << 2 | 1 (open) | 2 (closed); other generations read as neither. A cell
    // is both only when a start is added to it after a search, before Clear.
    struct CellState {
        uint32_t mark;
        int32_t node;  // the open node
        double g;      // its g, read without touching the node
    };
    int32_t Relax(CellState& ns, bool open, uint32_t openMark, int32_t nkey, int32_t buildingId,
                  double f, double g, int32_t current);
    uint32_t OpenMark() const { return _generation << 2 | 1u; }
    uint32_t ClosedMark() const { return _generation << 2 | 2u; }
    static bool IsOpen(uint32_t mark, uint32_t openMark) { return (mark & ~2u) == openMark; }
    static bool IsClosed(uint32_t mark, uint32_t closedMark) {
        return (mark | 1u) == (closedMark | 1u);
    }

    SceneMap& RequireMap() const;
    double Heuristic(int32_t x, int32_t y) const {
        // 64-bit so that a goal far off the grid cannot overflow; equal to the 32-bit form on it.
        const int64_t dx = x > _gx ? int64_t(x) - _gx : int64_t(_gx) - x;
        const int64_t dy = y > _gy ? int64_t(y) - _gy : int64_t(_gy) - y;
        if (_isXY4) return static_cast<double>(dx + dy);
        const int64_t m = dx < dy ? dx : dy;
        return static_cast<double>(dx + dy - (m >> 1) - (m >> 2) + (m >> 4));
    }
    double WallValue(int32_t level) const;
    double StepCost(SceneMap& map, const MapNode& cur, const MapNode& next, int32_t cx, int32_t cy,
                    int32_t nx, int32_t ny, bool diagonal) const;
    int32_t NewNode(int32_t key, double f, int32_t buildingId, int32_t parent);
    void GrowNodes();
    static uint32_t NeighbourBits(const uint8_t* bits, int32_t x, int32_t y);
    static uint32_t NeighbourBitsBut(const uint8_t* bits, const uint8_t* but, int32_t x, int32_t y);
    void GrowOpenSetIfFull();
    // The open set: a small heap holds every node whose bucket is at most _bucket, so its top is
    // the least open node; later buckets wait unordered in lists (a ring of kRing buckets after
    // _bucket, then one far list). Buckets follow the order of f, so the order is exactly the
    // heap's order by (f, node).
    template <bool kBulk = false>
    void Enqueue(int32_t node);
    // A queued node whose f went down (its place among equal f is kept by its index).
    void Requeue(int32_t node);
    // The least open node's entry, or kNoEntry when the open set is empty.
    HeapKey Dequeue();
    static constexpr HeapKey kNoEntry = ~HeapKey(0);
    bool Refill();
    void QueueStarts();
    void ListPush(int32_t list, int32_t node);
    void ListUnlink(int32_t list, int32_t node);
    void MoveListToHeap(int32_t list);
    void SiftUp(int32_t pos, HeapKey entry);
    void SiftDown(int32_t pos, HeapKey entry);
    const std::vector<int32_t>& BuildResult(int32_t goalNode);
    double WallCost(const MapNode& next, double cost) const;
    void AddStartCell(int32_t key, const MapNode& cell, double g, int32_t buildingId);
    void MakeRun();
    void SortRun();
    // Asks for the cells around key (their search state and step copy) ahead of their use.
    void Prefetch(int32_t key) const;
    template <bool kXY4, bool kAddNear>
    const std::vector<int32_t>& Run(SceneMap& map);
    template <bool kXY4, bool kAddNear>
    bool ExpandInside(const SceneMap& map, int32_t current, int32_t key, int32_t cx, int32_t cy,
                      double curG, int32_t curBuilding, bool hasTemplate);

    std::shared_ptr<SceneMap> _map;
    const SceneMap::StepCell* _steps = nullptr;  // the map's step copy
    double _attackRange = 0;
    double _areaWeightA = 0;
    double _areaWeightB = 0;
    double _areaWeightC = 0;
    int32_t _gx = 0;
    int32_t _gy = 0;
    int32_t _searchCount = 0;
    std::vector<double> _wallValue;
    bool _hasWallValue = false;
    double _hpPercent = 0.1;
    double _minWallValue = 1.0;
    bool _weightAddNear = false;
    bool _isXY4 = false;

    int32_t _openCapacity;
    int32_t _poolLimit = kDefaultPoolLimit;
    uint32_t _generation = 1;
    bool _searched = false;    // a search ran since Clear: closed cells may predate the wall table
    std::vector<Node> _nodes;  // every slot made; the first _nodeCount are in use
    int32_t _nodeCount = 0;
    // Per query: distance to the goal of every column and row.
    int32_t _goalDx[SceneMap::kLength];
    int32_t _goalDy[SceneMap::kWidth];

    // f's order-keeping bits >> kBucketShift: 1024 buckets per power of two; the ring spans
    // eight powers of two above the current bucket.
    static constexpr int kBucketShift = 42;
    static constexpr int32_t kRing = 8192;  // power of two
    static constexpr int32_t kFar = kRing;  // list index of the far list
    // 4-ary. A node whose f goes down while in the heap gets a second entry; the outdated one has
    // the higher f, so it comes up after the node was taken out and its cell no longer names it
    // as open, and is skipped. No entry ever moves for a node.
    std::vector<HeapKey> _heap;
    static constexpr int32_t kInHeap = 0;
    std::vector<HeapKey> _run;  // the current bucket, sorted, taken from _runPos on
    size_t _runPos = 0;
    int32_t _heapCount = 0;  // nodes in the heap and the run
    uint64_t _bucket = 0;
    std::unique_ptr<int32_t[]>
        _listHead;  // kRing + 1 lists; a ring head counts while its bit is set
    uint64_t _listBits[kRing / 64] = {};
    int32_t _listCount = 0;  // nodes in the lists, far ones included
    int32_t _farCount = 0;
    uint64_t _farLeast = ~uint64_t(0);  // no far node has a lower bucket
    std::unique_ptr<CellState[]> _cells;
    // Cells closed in this generation, as bits in the layout of SceneMap::existsBits.
    std::unique_ptr<uint8_t[]> _closedBits;

    std::vector<int32_t> _result;
};

}  // namespace Kiv::B3::Base
