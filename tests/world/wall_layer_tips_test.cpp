// The wall overlay's two meshes (merged wall blocks and edge pages) and the ruin quads.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/grid/BuildingLateTips.h"
#include "world/grid/BuildingRuins.h"

namespace {

using Kiv::BuildingLateMapData;
using Kiv::BuildingLateTips;
using Kiv::PostTipsBase;

// Keeps just the text of each message, in arrival order; the level is dropped because the one test
// that reads the log searches by wording.
struct Lines : Kiv::IDebugger {
    std::vector<std::string> lines;
    void Message(const Kiv::LogEventArgs& e) override { lines.push_back(e.Message); }
};

using Cells = std::vector<std::pair<int, int>>;

// Each test gets a fresh runtime and an empty "base" object to hang the overlay on. The runtime is
// declared first, so it is destroyed last, after the object handles below it.
struct WallLayerTipsTest : ::testing::Test {
    Engine::Runtime runtime;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    std::shared_ptr<Engine::GameObject> base = Engine::GameObject::Create("base");

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        // The wall pages and the page count are static and outlive an overlay, so they are reset
        // before each test and the pages again after it. The count of 9 has to match the 9 given
        // to GetUvPoints when single quads are checked.
        BuildingLateMapData::ClearWallAllUvPoint();
        BuildingLateMapData::SetWallMapPageCount(9);
    }
    void TearDown() override {
        // One test lowers these static limits to 6. Restoring them here, not at the end of that
        // test, also covers a test that leaves early through an ASSERT.
        BuildingLateTips::maxWallWidth = BuildingLateTips::maxWallHeight = 198;
        BuildingLateMapData::ClearWallAllUvPoint();
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    // Builds an overlay ready for UpdateWallData and UpdateDataToMesh. The edge object is put
    // under the base before InitGameObject takes it, and the grid is sized before the wall object
    // is created. Nothing is drawn yet: a test writes its cells and then asks for the mesh.
    std::shared_ptr<BuildingLateTips> MakeTips(int w, int h) {
        auto tips = Engine::GameObject::Create("late")->AddComponent<BuildingLateTips>();
        auto bottom = Engine::GameObject::Create("edge");
        bottom->transform()->SetParent(base->transform(), false);
        tips->InitGameObject(bottom, false, false);
        tips->material = std::make_shared<Engine::Material>();
        tips->buildingLateMapData()->InitMapData(w, h, 0, -1);
        tips->InitPostTipsData(base.get(), 0, 0);
        tips->CreateWallMaterial("Assets/Materials/wall.mat", "wall", {0, 0.02f, 0}, false, false);
        return tips;
    }
    // Lists the cells column by column with both upper ends excluded: Block(3, 5, 3, 3) gives x 3
    // to 5 and y 5 to 7, nine cells.
    static Cells Block(int x0, int y0, int w, int h) {
        Cells cells;
        for (int x = x0; x < x0 + w; ++x)
            for (int y = y0; y < y0 + h; ++y) cells.emplace_back(x, y);
        return cells;
    }
    // The lower-left corner and size of every wall quad.
    static std::vector<std::pair<std::pair<int, int>, int>> Quads(const BuildingLateTips& t) {
        // Reads four vertices per quad, the first being the lower-left corner and the third the
        // opposite one. A merged block at (3, 5) runs from (3, 5) to (6, 8), so it gives corner
        // (3, 5) and size 6 - 3 = 3. Only the width is measured; the height is covered by the cell
        // counts of the callers.
        std::vector<std::pair<std::pair<int, int>, int>> out;
        const auto& v = t.wallVertices();
        for (size_t i = 0; i + 3 < v.size(); i += 4)
            out.push_back({{int(v[i].x), int(v[i].z)}, int(v[i + 2].x - v[i].x)});
        return out;
    }
};

// In these cases a 3 x 3 block merges when its corner has x divisible by 3 and y leaving 2 after
// division by 3, as (3, 5), (0, 2) and (9, 8) do. A full block off that raster, such as the one at
// (4, 5), falls apart into nine single quads. With an extra column, 12 cells give one merged quad
// and 3 singles at x = 6.
TEST_F(WallLayerTipsTest, AlignedBlocksBecomeOneQuadAndTheRestSingleQuads) {
    struct Case {
        const char* name;
        int w, h;
        Cells walls;
        Cells locked;
        int fullQuads, singleQuads;
    } cases[] = {
        {"aligned 3x3", 12, 11, Block(3, 5, 3, 3), {}, 1, 0},
        {"shifted by one", 12, 11, Block(4, 5, 3, 3), {}, 0, 9},
        {"aligned plus a column", 12, 11, Block(3, 5, 4, 3), {}, 1, 3},
        {"two aligned blocks", 12, 11, Block(0, 2, 6, 3), {}, 2, 0},
        {"a locked cell breaks it", 12, 11, Block(3, 5, 3, 3), {{4, 6}}, 0, 8},
        {"ending on the grid's edge", 12, 11, Block(9, 8, 3, 3), {}, 1, 0},
        {"cut by the grid's edge", 11, 10, Block(9, 8, 2, 2), {}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tips = MakeTips(c.w, c.h);
        for (auto [x, y] : c.walls) tips->UpdateWallData(x, y, 4);
        // Locked cells are written after the walls so that -1 replaces the 4 already there. Such a
        // cell gets no quad and also stops its block from merging, which leaves 9 - 1 = 8 singles.
        for (auto [x, y] : c.locked) tips->UpdateWallData(x, y, -1);
        tips->UpdateDataToMesh();
        int full = 0, single = 0;
        std::set<std::pair<int, int>> covered;
        const auto quads = Quads(*tips);
        for (size_t q = 0; q < quads.size(); ++q) {
            const auto [corner, size] = quads[q];
            // The uv list runs parallel to the vertex list, so quad q owns entries 4q to 4q + 3.
            std::vector<Engine::Vector2> uv(tips->wallUvs().begin() + long(4 * q),
                                            tips->wallUvs().begin() + long(4 * q + 4));
            if (size == 3) {
                ++full;
                // A merged block shows the whole texture once, from 0 to 1 in both directions.
                EXPECT_EQ(uv, (std::vector<Engine::Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
            } else {
                ASSERT_EQ(size, 1);
                ++single;
                // A single quad takes one of the nine pages, chosen by the cell's position.
                const auto& page = PostTipsBase::GetUvPoints(
                    9, BuildingLateMapData::GetWallPage(corner.first, corner.second));
                EXPECT_EQ(uv, std::vector<Engine::Vector2>(page.begin(), page.end()));
            }
            // Expands each quad back into cells. The set refuses a cell it already holds, so
            // overlapping quads fail here, and the size check further down catches cells that no
            // quad covers.
            for (int x = corner.first; x < corner.first + size; ++x)
                for (int y = corner.second; y < corner.second + size; ++y)
                    EXPECT_TRUE(covered.emplace(x, y).second) << "covered twice " << x << "," << y;
        }
        EXPECT_EQ(full, c.fullQuads);
        EXPECT_EQ(single, c.singleQuads);
        EXPECT_EQ(covered.size(), c.walls.size() - c.locked.size());
        // Two triangles of three indices make each quad.
        EXPECT_EQ(tips->wallTriangles().size(), 6 * quads.size());
        const Engine::Mesh& mesh = *tips->wallBottomMeshFilter->sharedMesh;
        EXPECT_EQ(mesh.vertices, tips->wallVertices());
        EXPECT_EQ(mesh.triangles(), tips->wallTriangles());
    }
}

// The grid is 10 x 10, so the border is index 0 and index 9. A cell is drawn according to the mask
// of its surroundings, not its own state: a free gap can be drawn while a wall enclosed on all
// sides is not.
TEST_F(WallLayerTipsTest, TheEdgePassDrawsGapsAndSkipsTheBorderAndFullCells) {
    auto tips = MakeTips(10, 10);
    for (auto [x, y] : Block(4, 4, 3, 3)) tips->UpdateWallData(x, y, 4);
    tips->UpdateWallData(2, 1, 4);  // a line with a gap at (3, 1)
    tips->UpdateWallData(4, 1, 4);
    tips->UpdateWallData(0, 5, 4);  // on the border
    // Ties mask 8 | 32 = 40 to page 17. It comes before UpdateDataToMesh, which picks the pages
    // while it builds the edge mesh.
    tips->SetUvWidgetIndex(8 | 32, 17);
    tips->UpdateDataToMesh();
    std::set<std::pair<int, int>> drawn;
    const auto& v = tips->vertices();
    for (size_t i = 0; i < v.size(); i += 4) drawn.emplace(int(v[i].x), int(v[i].z));
    EXPECT_TRUE(drawn.count({3, 1}));   // free between two walls
    EXPECT_FALSE(drawn.count({5, 5}));  // the block's centre: mask 511
    EXPECT_TRUE(drawn.count({4, 4}));   // the block's corner
    EXPECT_FALSE(drawn.count({0, 5}));  // border
    EXPECT_FALSE(drawn.count({8, 8}));  // free, nothing around
    for (auto [x, y] : drawn) {
        EXPECT_GT(x, 0);
        EXPECT_GT(y, 0);
        EXPECT_LT(x, 9);
        EXPECT_LT(y, 9);
    }
    // The gap cell's page comes from the page table by its mask.
    size_t at = 0;
    // Finds the first vertex of the gap's quad. If there were none, the index would stay 0; the
    // check of (3, 1) above reports that case.
    for (size_t i = 0; i < v.size(); i += 4)
        if (int(v[i].x) == 3 && int(v[i].z) == 1) at = i;
    const auto& page = PostTipsBase::GetUvPoints(64, 17);
    // The gap is free, so its mask holds just the bits of the walls at (2, 1) and (4, 1).
    EXPECT_EQ(tips->wallData()->GetWidget(3, 1), 8 | 32);
    EXPECT_EQ(std::vector<Engine::Vector2>(tips->uvs().begin() + long(at),
                                           tips->uvs().begin() + long(at + 4)),
              std::vector<Engine::Vector2>(page.begin(), page.end()));
    EXPECT_EQ(tips->bottomMeshFilter->sharedMesh->vertices, tips->vertices());
}

TEST_F(WallLayerTipsTest, AHiddenOverlayKeepsItsMeshes) {
    auto tips = MakeTips(8, 8);
    for (auto [x, y] : Block(0, 2, 3, 3)) tips->UpdateWallData(x, y, 4);
    tips->UpdateDataToMesh();
    // Both vertex lists are copied, so the later comparisons are against a snapshot and not
    // against the live meshes.
    const auto wall = tips->wallBottomMeshFilter->sharedMesh->vertices;
    const auto edge = tips->bottomMeshFilter->sharedMesh->vertices;
    ASSERT_FALSE(wall.empty());
    tips->ShowPostTips(false, false);
    EXPECT_FALSE(tips->wallBottomObj->activeSelf());
    EXPECT_FALSE(tips->bottomObj->activeSelf());
    // The grid still takes writes while hidden, but UpdateDataToMesh leaves both meshes alone. The
    // pending reset becomes visible only in the rebuild after the overlay is shown again.
    tips->UpdateWallData(6, 6, 4);
    tips->ResetWallData();
    tips->UpdateDataToMesh();
    EXPECT_EQ(tips->wallBottomMeshFilter->sharedMesh->vertices, wall);
    EXPECT_EQ(tips->bottomMeshFilter->sharedMesh->vertices, edge);
    tips->ShowPostTips(true, false);
    EXPECT_TRUE(tips->wallBottomObj->activeSelf());
    tips->UpdateDataToMesh();
    EXPECT_TRUE(tips->wallBottomMeshFilter->sharedMesh->vertices.empty());  // reset to free
}

TEST_F(WallLayerTipsTest, TheWallChildSitsFirstBesideTheEdgeObject) {
    auto tips = MakeTips(4, 4);
    ASSERT_TRUE(tips->wallBottomObj);
    EXPECT_EQ(tips->wallBottomObj->name(), "wall");
    EXPECT_EQ(tips->wallBottomObj->transform()->parent(), base->transform());
    // The edge object was under the base first, so index 0 means the wall object was moved in
    // front of it rather than appended.
    EXPECT_EQ(tips->wallBottomObj->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(tips->wallBottomObj->transform()->localPosition(), Engine::Vector3(0, 0.02f, 0));
    EXPECT_EQ(tips->wallBottomMeshFilter->sharedMesh->name(), "PostTipsBase");
    EXPECT_EQ(tips->wallData()->width, 4);
    // Both grids follow the update mode.
    tips->SetMapDataUpdateState(false);
    EXPECT_FALSE(tips->wallData()->onlyUpdateChange);
    EXPECT_FALSE(tips->buildingLateMapData()->onlyUpdateChange);
}

// The grid has 9 x 9 walls but the marks cover 6 x 6. Cells 0 to 5 may be drawn, and the far side
// of cell 5 lies at 6, hence the inclusive bound.
TEST_F(WallLayerTipsTest, ALayerLargerThanTheDrawMarksIsClippedNotOverrun) {
    BuildingLateTips::maxWallWidth = BuildingLateTips::maxWallHeight = 6;
    auto tips = MakeTips(9, 9);
    for (auto [x, y] : Block(0, 0, 9, 9)) tips->UpdateWallData(x, y, 4);
    tips->UpdateDataToMesh();
    for (const auto& v : tips->wallVertices()) {
        EXPECT_LE(v.x, 6);
        EXPECT_LE(v.z, 6);
    }
    EXPECT_FALSE(tips->wallVertices().empty());
    bool warned = false;
    for (const auto& l : log->lines) warned |= l.find("larger than 6 x 6") != std::string::npos;
    EXPECT_TRUE(warned);
}

// The bottom object stands at (10, 3, 20). Its x and z are subtracted from each corner and the
// height becomes 0, whatever was passed in: (12, 5, 22) turns into (2, 0, 2), and (11, 0, 21) into
// (1, 0, 1).
TEST_F(WallLayerTipsTest, RuinQuadsAreRelativeToTheBottomObject) {
    auto ruins = Engine::GameObject::Create("ruins")->AddComponent<Kiv::BuildingRuins>();
    auto bottom = Engine::GameObject::Create("ruin bottom");
    bottom->transform()->set_position({10, 3, 20});
    ruins->InitGameObject(bottom, false, false);
    ruins->SetRuinsUvPageCount(4);
    ruins->AddUvData({10, 5, 20}, {10, 5, 22}, {12, 5, 22}, {12, 5, 20}, 2);
    ruins->AddUvData({11, 0, 21}, {11, 0, 23}, {13, 0, 23}, {13, 0, 21}, 3);
    ruins->UpdateDataToMesh();
    // A reference to the live mesh, so the last check also shows that clearing empties this same
    // mesh instead of putting another in its place.
    const Engine::Mesh& mesh = *ruins->bottomMeshFilter->sharedMesh;
    const std::vector<Engine::Vector3> vertices{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0},
                                                {1, 0, 1}, {1, 0, 3}, {3, 0, 3}, {3, 0, 1}};
    EXPECT_EQ(mesh.vertices, vertices);
    // Four pages form a 2 x 2 sheet counted from 1, left to right and from the bottom up: page 2
    // starts at (0.5, 0), page 3 at (0, 0.5).
    const std::vector<Engine::Vector2> uvs{{0.5f, 0}, {0.5f, 0.5f}, {1, 0.5f}, {1, 0},
                                           {0, 0.5f}, {0, 1},       {0.5f, 1}, {0.5f, 0.5f}};
    EXPECT_EQ(mesh.uv, uvs);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    ruins->ClearRuinsUvData();
    ruins->UpdateDataToMesh();
    EXPECT_TRUE(mesh.vertices.empty());
}

}  // namespace
