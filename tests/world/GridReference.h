/*
 * Searches a sparse weighted grid from a set of start cells to one goal, lowest estimated total
 * first, and reports the effort, the building the route began from and the route. Grid makes cells
 * on demand from a template, so a lookup may add to its map. A test points Search at a grid, sets
 * goal and costs, adds starts and calls Run, which prices each step with Weight and H. Clear must
 * come between two searches, as nodes and counts otherwise carry over.
 */
#pragma once
// A plain path search written step by step from the grid's contract (maps and a sorted set), used
// to check the fast engine result for result on random grids. Deliberately naive.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace GridReference {

struct Cell {
    int32_t color = 0, weight = 0, buildingId = 0, buildingLevel = 0, x = 0, y = 0, objectCount = 0;
    double hp = 0;
};

class Grid {
public:
    static constexpr int32_t kSize = 196;

    // Affects only cells made later; cells already in the map keep their values.
    void SetDefaultValue(int32_t color, int32_t weight, int32_t buildingId, int32_t objectCount,
                         int32_t buildingLevel, double hp) {
        if (!tmpl) tmpl = Cell{};
        tmpl->color = color;
        tmpl->weight = weight;
        tmpl->buildingId = buildingId;
        tmpl->objectCount = objectCount;
        tmpl->buildingLevel = buildingLevel;
        tmpl->hp = hp;
    }
    // Null means outside the grid, or a missing cell while no template is set. With a template the
    // missing cell is created and kept; its pointer stays valid as others are added, since
    // std::map does not move its elements.
    Cell* Get(int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return nullptr;
        auto it = cells.find({x, y});
        if (it != cells.end()) return &it->second;
        if (!tmpl) return nullptr;
        return &Make(x, y);
    }
    // Unlike Get, throws outside the grid and falls back to a zeroed cell when there is no
    // template.
    Cell& Take(int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) throw std::out_of_range("outside");
        auto it = cells.find({x, y});
        return it != cells.end() ? it->second : Make(x, y);
    }
    void Set(int32_t x, int32_t y, int32_t color, int32_t weight, int32_t buildingId,
             int32_t objectCount, int32_t buildingLevel, double hp) {
        Cell& c = Take(x, y);
        c.color = color;
        c.weight = weight;
        c.buildingId = buildingId;
        c.objectCount = objectCount;
        c.buildingLevel = buildingLevel;
        c.hp = hp;
    }

    std::map<std::pair<int32_t, int32_t>, Cell> cells;
    std::optional<Cell> tmpl;

private:
    Cell& Make(int32_t x, int32_t y) {
        Cell c = tmpl ? *tmpl : Cell{};
        c.x = x;
        c.y = y;
        return cells[{x, y}] = c;
    }
};

struct Node {
    int32_t x = 0, y = 0, buildingId = 0;
    double f = 0, g = 0;
    Node* next = nullptr;
    int64_t order = 0;
};

class Search {
public:
    Grid* map = nullptr;
    double attackRange = 0, A = 0, B = 0, C = 0, hpPercent = 0.1, minWallValue = 1.0;
    int32_t gx = 0, gy = 0, searchCount = 0;
    // Entry 0 belongs to building level 1. Clear drops the table, so it must be set again before a
    // search that can meet a cell with a level.
    std::optional<std::vector<double>> wallValue;
    bool weightAddNear = false, isXY4 = false;

    void Clear() {
        searchCount = 0;
        open.clear();
        closed.clear();
        queue.clear();
        nodes.clear();
        wallValue.reset();
    }

    // Nodes waiting in the open set.
    int32_t OpenCount() const { return static_cast<int32_t>(queue.size()); }

    // Works in whole numbers: for dx = 20 and dy = 16 the shifts take off 8 and 4 and give back 1,
    // so 36 becomes 25; with isXY4 it stays 36.
    double H(int32_t x, int32_t y) const {
        int32_t dx = std::abs(x - gx), dy = std::abs(y - gy);
        if (isXY4) return dx + dy;
        int32_t m = std::min(dx, dy);
        return dx + dy - (m >> 1) - (m >> 2) + (m >> 4);
    }

    // Squared distance from a point to a rectangle, 0 inside it or on its edge: (5, 9) against (6,
    // 2) to (8, 6) gives 1 + 9 = 10.
    static double Dist(double px, double py, double lbx, double lby, double rtx, double rty) {
        double dx = px < lbx ? lbx - px : (px > rtx ? px - rtx : 0);
        double dy = py < lby ? lby - py : (py > rty ? py - rty : 0);
        return dx * dx + dy * dy;
    }

    // Queues a start, or improves the one already open for that cell; on a tie the earlier start
    // and its building id stay. With weight 1, g and C 0, A 0.5, B 2 and 3 objects, g0 is 1 + 4.5
    // + 6 = 11.5.
    void AddStartPath(int32_t x, int32_t y, double, double g, int32_t bid) {
        Cell* c = map->Get(x, y);
        if (!c) return;
        int32_t n = c->objectCount;
        // The 32-bit product of the contract, wrapped without undefined behaviour.
        int32_t n2 = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(n));
        double g0 = c->weight + g + C + A * n2 + B * n;
        double f0 = g0 + H(c->x, c->y);
        int32_t key = x * 196 + y;
        auto it = open.find(key);
        if (it != open.end()) {
            Node* node = it->second;
            if (f0 < node->f) {
                // The queue entry holds a copy of f, so it must be erased under the old value
                // before f changes. The order number stays, so the node keeps its age among ties.
                queue.erase({node->f, node->order, node});
                node->x = x;
                node->y = y;
                node->f = f0;
                node->g = g0;
                node->buildingId = bid;
                queue.insert({node->f, node->order, node});
                ++searchCount;
            }
            return;
        }
        Node* node = Make(x, y, f0, g0, bid, nullptr);
        open[key] = node;
        ++searchCount;
    }

    // Both rectangles include their end cells. A cell qualifies if it lies within attackRange of
    // the second one and its color is not 1004.
    void AddStart(int32_t sx, int32_t sy, int32_t ex, int32_t ey, double g, int32_t bid,
                  int32_t bsx, int32_t bsy, int32_t bex, int32_t bey) {
        for (int32_t x = sx; x <= ex; ++x)
            for (int32_t y = sy; y <= ey; ++y) {
                Cell* c = map->Get(x, y);
                if (c && c->color != 1004 &&
                    Dist(x, y, bsx, bsy, bex, bey) <= attackRange * attackRange)
                    AddStartPath(x, y, 0, g, bid);
            }
    }

    // Takes a disc around the centre: r = 1 covers 5 cells, r = 2 covers 13. attackRange plays no
    // part here.
    void AddStartRadius(int32_t sx, int32_t sy, int32_t r, double g, int32_t bid) {
        for (int32_t i = -r; i <= r; ++i)
            for (int32_t j = -r; j <= r; ++j) {
                if (i * i + j * j > r * r) continue;
                Cell* c = map->Get(sx + i, sy + j);
                if (c && c->color != 1004) AddStartPath(sx + i, sy + j, 0, g, bid);
            }
    }

    // Needs a cell under cur, which Run checks first. A step inside one building has base 1
    // whatever the weights. With the default limits, a straight step onto a cell with a level,
    // weight 1, hp 0.05 and table value 5 costs 0.1 * 1 + 5 = 5.1.
    double Weight(const Node* cur, const Cell* next) {
        int32_t w = next->weight;
        double diagonal = 0;
        if (std::abs(cur->x - next->x) + std::abs(cur->y - next->y) == 2) {
            diagonal = 0.414;
            if (weightAddNear) {
                Cell* a = map->Get(next->x, cur->y);
                if (a && a->buildingId != 0) w += a->weight;
                Cell* b = map->Get(cur->x, next->y);
                if (b && b->buildingId != 0) w += b->weight;
            }
        }
        Cell* under = map->Get(cur->x, cur->y);
        double base = (under->buildingId != 0 && under->buildingId == next->buildingId) ? 1.0 : w;
        double cost = base + diagonal;
        if (next->buildingLevel != 0) {
            if (!wallValue || next->buildingLevel < 1 ||
                next->buildingLevel > static_cast<int32_t>(wallValue->size()))
                throw std::out_of_range("wall level outside the table");
            double hp = std::max(next->hp, hpPercent);
            cost = std::max(std::fabs(hp * cost + (*wallValue)[next->buildingLevel - 1]),
                            minWallValue);
        }
        return cost;
    }

    std::vector<int32_t> Run() {
        static const int32_t dx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
        static const int32_t dy[8] = {0, -1, 0, 1, -1, -1, 1, 1};
        static const int32_t W[8] = {1, 2, 4, 8, 0, 0, 0, 0};
        // A diagonal's mask joins the bits of its two straight neighbours, so with isXY4 it is
        // skipped only when both of those cells exist: (1, -1) needs 1 + 2 = 3. Bit 16 never gets
        // into sum, so straight steps always pass.
        static const int32_t M[8] = {16, 16, 16, 16, 3, 6, 12, 9};
        while (!queue.empty()) {
            Node* cur = std::get<2>(*queue.begin());
            queue.erase(queue.begin());
            int32_t key = cur->x * 196 + cur->y;
            open.erase(key);
            closed[key] = cur;
            // The goal counts when taken from the queue, not when first reached. The chain runs
            // back to the start, so the result is the count, the start's building id, then x and y
            // pairs with the goal first.
            if (cur->x == gx && cur->y == gy) {
                std::vector<int32_t> out{searchCount, 0};
                Node* last = cur;
                for (Node* n = cur; n; n = n->next) {
                    out.push_back(n->x);
                    out.push_back(n->y);
                    last = n;
                }
                out[1] = last->buildingId;
                return out;
            }
            if (!map->Get(cur->x, cur->y)) continue;
            int32_t sum = 0;
            for (int d = 0; d < 8; ++d) {
                Cell* next = map->Get(cur->x + dx[d], cur->y + dy[d]);
                if (!next) continue;
                if (isXY4) {
                    sum += W[d];
                    if ((M[d] & ~sum) == 0) continue;
                }
                double cost = Weight(cur, next);
                double h = H(next->x, next->y);
                int32_t nkey = next->x * 196 + next->y;
                if (closed.count(nkey)) continue;
                double f = cur->g + cost + h;
                auto it = open.find(nkey);
                if (it != open.end()) {
                    Node* o = it->second;
                    if (f < o->f) {
                        queue.erase({o->f, o->order, o});
                        o->f = f;
                        o->g = cur->g + cost;
                        o->next = cur;
                        queue.insert({o->f, o->order, o});
                        ++searchCount;
                    }
                } else {
                    Node* n = Make(next->x, next->y, f, cur->g + cost, next->buildingId, cur);
                    open[nkey] = n;
                    ++searchCount;
                }
            }
        }
        // No route gives two numbers only, while a found route has at least four.
        return {searchCount, 0};
    }

private:
    // Puts the node in the queue but not in open, which is left to the caller. Holding it by
    // unique_ptr keeps its address fixed while the vector grows.
    Node* Make(int32_t x, int32_t y, double f, double g, int32_t bid, Node* parent) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->x = x;
        n->y = y;
        n->f = f;
        n->g = g;
        n->buildingId = bid;
        n->next = parent;
        n->order = counter++;
        queue.insert({f, n->order, n});
        return n;
    }

    std::map<int32_t, Node*> open, closed;
    // Ties in f go to the lower order, the older node. As order is unique, the pointer never
    // decides, and results do not depend on addresses.
    std::set<std::tuple<double, int64_t, Node*>> queue;
    std::vector<std::unique_ptr<Node>> nodes;
    int64_t counter = 0;
};

}  // namespace GridReference
