// The ground meshes under buildings: the plates, shadows, painted shadows and wall-link shadows
// gathered from the registry, the obstacle plates that share their list with a shadow bottom,
// and the 9-slice selection grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WallFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "support/LuaScript.h"
#include "world/ground/BuildingBottom.h"
#include "world/ground/BuildingBottomSelected.h"
#include "world/ground/ObstacleBottom.h"

// Declared by hand here; SetUp calls all three so that the script test can reach these classes
// from Lua.
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_world_grid(Engine::LuaState& lua);
void KivLuaBindings_world_ground(Engine::LuaState& lua);

namespace KivTest {
namespace {

using Kiv::BottomData;
using Kiv::BuildingBottom;
using Kiv::BuildingBottomSelected;
using Kiv::ObstacleBottom;
using Kiv::PostTipsBase;
using Kiv::B3::Base::Building;
using V2 = Engine::Vector2;
using V3 = Engine::Vector3;

// The four corner uvs of one page in an atlas of count pages, copied into a vector so that they
// compare directly with a Slice. Pages count from 1.
std::vector<V2> Page(int count, int page) {
    const auto& c = PostTipsBase::GetUvPoints(count, page);
    return {c.begin(), c.end()};
}
// The four entries of one quad, counted from 0: quad 1 takes entries 4 to 7. The quad must exist,
// as nothing checks the length.
std::vector<V2> Slice(const std::vector<V2>& uvs, size_t quad) {
    return {uvs.begin() + quad * 4, uvs.begin() + quad * 4 + 4};
}

class GroundBottomTest : public WallFixture {
protected:
    static constexpr const char* kGrid = "Assets/Prefabs/others/BottomGrid.prefab";
    static constexpr const char* kGridMat = "Assets/Common/Materials/BottomGrid.mat";

    void AddAssets(KivPack::BuildSet& set) override {
        WallFixture::AddAssets(set);
        // _Useful starts at 0; the selection test expects 1 once a footprint is drawn and 0 again
        // after SetUseful(false).
        set.AddAsset(kGridMat, "Engine.Material", R"({"floats": {"_Useful": 0}})",
                     "assets/ground_assetbundle");
        set.AddAsset(kGrid, "Engine.GameObject", R"({"name": "BottomGrid"})",
                     "assets/ground_assetbundle");
    }
    // The base fixture goes first, since the bindings below are added to its Lua state.
    void SetUp() override {
        WallFixture::SetUp();
        BuildingBottom::RegisterTypes();
        KivLuaBindings_engine_render(lua());
        KivLuaBindings_world_grid(lua());
        KivLuaBindings_world_ground(lua());
    }
    // The selection grid is shared through Instance() and would outlive the test. A group left
    // selected would then block single selections in the next test, so the grid's object is
    // destroyed before the base fixture is taken down.
    void TearDown() override {
        if (BuildingBottomSelected* s = BuildingBottomSelected::Instance())
            Engine::DestroyImmediate(s->gameObject());
        WallFixture::TearDown();
    }

    // A bottom under a base node, its shadow children at (0, 0, 0) and (0, 0.01, 0).
    template <class T = BuildingBottom>
    std::shared_ptr<T> MakeBottom(const std::string& name) {
        // The base carries the component and the plate is its child. The plate has to be handed
        // over before the shadow children are made, because they are placed beside it under the
        // same parent.
        auto base = Engine::GameObject::Create(name + "Base");
        auto plate = Engine::GameObject::Create(name + "Plate");
        plate->transform()->SetParent(base->transform(), false);
        auto bottom = base->AddComponent<T>();
        bottom->InitGameObject(plate, false, false);
        bottom->CreateBottomMaterial(kTop, name + "Shadow", {0, 0, 0}, false, false);
        bottom->CreatePaintShadowMaterial(kTop, name + "Paint", {0, 0, 0}, false, false);
        // Plates use an atlas of 4 pages and all shadow kinds one of 9, which is why the tests
        // expect Page(4, n) for plates and Page(9, n) for shadows.
        bottom->SetBottomsPageCount(4, 9);
        // A building must stand above this height: y 0 is drawn, y -1 exactly is not.
        bottom->SetMinBottomHeight(-1);
        keep.push_back(base);
        return bottom;
    }
    // A building with its plate, shadow and painted shadow pages, where 0 means that it lacks the
    // layer. The footprint of 2 by 2 puts the corners one unit from the position on both axes, so
    // a house at x 10 reaches from 9 to 11.
    std::shared_ptr<Building> House(int id, const V3& at, int plate, int shadow, int paint) {
        auto b = Shell(id);
        b->InitAssetPath(kHouse, plate, shadow, paint);
        b->Init(id);
        b->SetPosition(at);
        b->InitBottoms(2, 2);
        return b;
    }
    static const Engine::Mesh& MeshOf(const PostTipsBase::MeshFilterPtr& filter) {
        return *filter->sharedMesh;
    }

    // Holds the base objects for the length of the test, as MakeBottom returns only the component.
    std::vector<std::shared_ptr<Engine::GameObject>> keep;
};

// Each object differs from a plain house or wall in the condition under test, so the vertex
// counts, four to a quad, tell which ones were gathered. The second half changes the bottom's own
// switches and rebuilds over the same objects.
TEST_F(GroundBottomTest, EachBuildingAddsTheLayersItHasAPageFor) {
    auto bottom = MakeBottom("ground");
    House(1, {0, 0, 0}, 1, 2, 3);   // every layer
    House(2, {10, 0, 0}, 0, 2, 0);  // a shadow without a plate
    auto selected = House(3, {20, 0, 0}, 1, 2, 3);
    selected->SetBottomArrow(true);
    auto unshaded = House(4, {30, 0, 0}, 1, 2, 3);
    // This drops the plate along with the shadows: house 4 is missing from all the counts, even
    // when selected buildings are asked for.
    unshaded->SetShadowActive(false);
    House(5, {40, 0, 0}, 1, 2, 3)->Hide(true);
    House(6, {50, -1, 0}, 1, 2, 3);              // not above the minimum height
    auto wall = MakeWall(7, kWall, {60, 0, 0});  // pages 1, 2, 3 and its links
    // The 4 is the page found again in the link uvs below. A wall's links make two quads, hence 8
    // vertices.
    wall->SetLinkBottomDatas(0, 4);
    wall->SetBottomArrow(true);  // selected: its footprint goes, its links stay
    auto unlinked = MakeWall(8, kWall, {70, 0, 0});
    unlinked->SetLinkBottomDatas(0, 4);
    // Only the links go; wall 8 still adds its plate, shadow and painted shadow.
    unlinked->SetLinkShadowState(false);
    MakeWall(9, kWall, {80, 0, 0});  // no link page
    Make(10);                        // a unit is no building

    bottom->UpdateDataToMesh();
    // Plates and painted shadows: 1, 8 and 9; shadows: 1, 2, 8 and 9; links: wall 7's only.
    EXPECT_EQ(bottom->vertices().size(), 4u * 3);
    EXPECT_EQ(bottom->shadowVertices().size(), 4u * 4);
    EXPECT_EQ(bottom->paintShadowVertices().size(), 4u * 3);
    ASSERT_EQ(bottom->linkShadowVertices().size(), 8u);
    // Ids in order: house 1, then the unselected wall pieces 8 and 9 (half a cell along x).
    EXPECT_EQ(std::vector<V3>(bottom->vertices().begin(), bottom->vertices().begin() + 4),
              (std::vector<V3>{{1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {-1, 0, 1}}));
    EXPECT_EQ(bottom->vertices()[4], V3(70.5f, 0, 1));
    EXPECT_EQ(Slice(bottom->uvs(), 0), Page(4, 1));
    // The layers number their quads separately. House 2 has no plate, so quad 1 is wall 8 among
    // the plates but house 2 among the shadows, with its first corner at x 10 + 1.
    EXPECT_EQ(bottom->shadowVertices()[4], V3(11, 0, 1));
    EXPECT_EQ(Slice(bottom->shadowUvs(), 1), Page(9, 2));
    EXPECT_EQ(Slice(bottom->paintShadowUvs(), 0), Page(9, 3));
    // The link corners less the offset (0, 0.01, 0), y flattened; the shadow atlas's page 4.
    const auto links = wall->GetLinkEdgePos();
    for (size_t i = 0; i < links.size(); ++i)
        EXPECT_EQ(bottom->linkShadowVertices()[i], V3(links[i].x, 0, links[i].z)) << i;
    EXPECT_EQ(Slice(bottom->linkShadowUvs(), 1), Page(9, 4));
    // The meshes hold what the buffers hold, two triangles a quad.
    EXPECT_EQ(MeshOf(bottom->bottomMeshFilter).vertices, bottom->vertices());
    // The corners run round the quad, so both triangles share the diagonal from corner 0 to corner
    // 2; the second quad repeats the pattern with 4 added.
    EXPECT_EQ(MeshOf(bottom->linkShadowMeshFilter).triangles(),
              (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    EXPECT_EQ(MeshOf(bottom->paintShadowMeshFilter).uv, bottom->paintShadowUvs());
    EXPECT_EQ(MeshOf(bottom->bottomShadowMeshFilter).triangles().size(), 6u * 4);

    // Selected buildings too, when asked; the obstacle shadows come after the buildings.
    bottom->SetAllBuildingUpdate(true);
    // The final 6 is the page in the shadow atlas. This bottom draws only a shadow for the entry,
    // so the plate count below holds buildings alone.
    bottom->SetObstacleShadowData({{{{5, 0, 5}, {5, 0, 4}, {4, 0, 4}, {4, 0, 5}}, 1, 6}});
    bottom->UpdateDataToMesh();
    EXPECT_EQ(bottom->vertices().size(), 4u * 5);  // 1, 3, 7, 8 and 9
    // Six buildings (1, 2, 3, 7, 8 and 9) and the obstacle. The buildings fill entries 0 to 23, so
    // the obstacle's first corner is entry 24.
    EXPECT_EQ(bottom->shadowVertices().size(), 4u * 7);
    EXPECT_EQ(bottom->shadowVertices()[24], V3(5, 0, 5));
    EXPECT_EQ(Slice(bottom->shadowUvs(), 6), Page(9, 6));

    // Rebuilds start over; with rebuilding off the meshes stay as they are.
    bottom->UpdateDataToMesh();
    EXPECT_EQ(bottom->vertices().size(), 4u * 5);
    // House 1 is destroyed while rebuilding is off, so the mesh keeps its five quads. Once
    // rebuilding is on again, the next update drops to four.
    bottom->SetBottomUpdateState(false);
    objects().GetObject(1)->Destroy();
    bottom->UpdateDataToMesh();
    EXPECT_EQ(MeshOf(bottom->bottomMeshFilter).vertices.size(), 4u * 5);
    bottom->SetBottomUpdateState(true);
    bottom->UpdateDataToMesh();
    EXPECT_EQ(MeshOf(bottom->bottomMeshFilter).vertices.size(), 4u * 4);
}

// Corners are used in complete groups of four and a remainder is dropped: 7 corners give one quad,
// 3 give none.
TEST_F(GroundBottomTest, CornersMakeOneQuadPerFourLessTheOffset) {
    auto bottom = MakeBottom("quads");
    // The y of 5 must have no effect, since heights are set to 0 rather than reduced. Corner 0 at
    // (0, 3, 10) becomes (-1, 0, 8).
    bottom->offSetPos = {1, 5, 2};
    const struct {
        size_t corners;
        size_t quads;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corners);
        std::vector<V3> corners;
        for (size_t i = 0; i < c.corners; ++i) corners.push_back({float(i), 3, float(10 + i)});
        std::vector<V3> vertices;
        std::vector<V2> uvs;
        std::vector<int32_t> triangles;
        int32_t index = 0;
        // The 2 and the 4 are the page and the atlas's page count. The index is passed by
        // reference and comes back raised by 4 for each quad, so a further call on the same lists
        // would go on from there.
        bottom->UpdateUVDatas(corners, 2, 4, vertices, uvs, triangles, index);
        ASSERT_EQ(vertices.size(), 4 * c.quads);
        EXPECT_EQ(index, int32_t(4 * c.quads));
        EXPECT_EQ(triangles.size(), 6 * c.quads);
        for (size_t i = 0; i < vertices.size(); ++i)
            EXPECT_EQ(vertices[i], V3(float(i) - 1, 0, float(10 + i) - 2));
        if (c.quads) {
            EXPECT_EQ(Slice(uvs, 0), Page(4, 2));
        }
    }
}

TEST_F(GroundBottomTest, TheChildrenAndTheirSwitches) {
    auto bottom = MakeBottom("kids");
    ASSERT_TRUE(bottom->bottomShadowObj && bottom->linkShadowObj && bottom->paintShadowObj);
    // The link shadow has no name of its own: it takes the shadow's name with "Link" added.
    EXPECT_EQ(bottom->linkShadowObj->name(), "kidsShadowLink");
    EXPECT_EQ(bottom->linkShadowObj->transform()->localPosition(), V3(0, 0.01f, 0));
    EXPECT_EQ(bottom->offSetPos, V3(0, 0.01f, 0));
    // The shadows are siblings of the plate, not its children.
    EXPECT_EQ(bottom->bottomShadowObj->transform()->parent(),
              bottom->bottomObj->transform()->parent());
    EXPECT_TRUE(bottom->linkShadowRenderer->sharedMaterial());
    bottom->SetPaintShadowActive(false);
    EXPECT_FALSE(bottom->paintShadowObj->activeSelf());
    EXPECT_TRUE(bottom->bottomShadowObj->activeSelf());
    // One switch for the shadow and its links; the plate shadow was still on until here.
    bottom->SetShadowActive(false);
    EXPECT_FALSE(bottom->bottomShadowObj->activeSelf());
    EXPECT_FALSE(bottom->linkShadowObj->activeSelf());
    // The painted shadow comes back as well, although it was turned off by its own switch.
    bottom->SetShadowActive(true);
    EXPECT_TRUE(bottom->paintShadowObj->activeSelf());
    // Without children the switches and the rebuild do nothing.
    auto bare =
        keep.emplace_back(Engine::GameObject::Create("bare"))->AddComponent<BuildingBottom>();
    bare->SetShadowActive(false);
    bare->UpdateDataToMesh();
}

// The obstacle bottom draws the plates itself and leaves the shadows to another bottom, which
// reads the same obstacle list. Its update therefore rebuilds both.
TEST_F(GroundBottomTest, ObstaclePlatesShareTheirListWithTheShadowBottom) {
    auto shadows = MakeBottom("shadows");
    auto obstacles = MakeBottom<ObstacleBottom>("obstacles");
    // After the corners come the plate page and the shadow page: 2 is looked up among 4 pages, 5
    // among 9.
    obstacles->AddObstacleData({{1, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, 2, 5);
    // The fifth corner starts no quad, so the two obstacles still give 8 vertices.
    obstacles->AddObstacleData({{3, 0, 3}, {3, 0, 2}, {2, 0, 2}, {2, 0, 3}, {9, 9, 9}}, 3, 6);

    obstacles->UpdateDataToMesh();
    EXPECT_EQ(log->Count("ObstacleBottom.UpdateDataToMesh - no shadow bottom set"), 1);
    EXPECT_EQ(obstacles->vertices().size(), 8u);  // the plates are drawn all the same

    // Passed as a plain pointer; the shared pointer in this test keeps the shadow bottom alive.
    obstacles->SetShadowBottom(shadows.get());
    obstacles->UpdateDataToMesh();
    ASSERT_EQ(obstacles->vertices().size(), 8u);
    EXPECT_EQ(obstacles->vertices()[4], V3(3, 0, 3));
    EXPECT_EQ(Slice(obstacles->uvs(), 1), Page(4, 3));
    EXPECT_EQ(shadows->shadowList, obstacles->oList);
    // Nobody called the shadow bottom's own update here: the obstacle bottom's update did it.
    ASSERT_EQ(shadows->shadowVertices().size(), 8u);
    EXPECT_EQ(Slice(shadows->shadowUvs(), 0), Page(9, 5));
    // One list: emptied on the obstacle side, the shadow bottom draws none at its next rebuild.
    obstacles->ClearObstacleData();
    shadows->UpdateDataToMesh();
    EXPECT_TRUE(shadows->shadowVertices().empty());
    // Off: nothing is rebuilt, the shadow bottom included.
    obstacles->AddObstacleData({{1, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}}, 2, 5);
    // The shared list holds one obstacle again. Had the update gone through, the shadow mesh would
    // have four vertices instead of none.
    obstacles->SetBottomUpdateState(false);
    obstacles->UpdateDataToMesh();
    EXPECT_TRUE(MeshOf(shadows->bottomShadowMeshFilter).vertices.empty());
}

TEST_F(GroundBottomTest, TheSelectionGridCutsTheFootprintIntoNineSlicePages) {
    // The arguments are column and row, counted from 1, then the number of columns and rows. Pages
    // 1, 2 and 3 are the first row's corner, edge and corner, 4 to 6 the rows between, 7 to 9 the
    // last row. A grid one cell wide or high has no such borders and takes page 5 throughout.
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(1, 1, 4, 4), 1);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(3, 1, 4, 4), 2);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(4, 1, 4, 4), 3);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(1, 2, 4, 4), 4);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(2, 3, 4, 4), 5);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(4, 3, 4, 4), 6);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(1, 4, 4, 4), 7);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(2, 4, 4, 4), 8);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(4, 4, 4, 4), 9);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(1, 3, 1, 4), 5);
    EXPECT_EQ(BuildingBottomSelected::_GetMapIndexByWidthHeight(4, 1, 4, 1), 5);

    BuildingBottomSelected* grid = BuildingBottomSelected::Instance();
    ASSERT_TRUE(grid);
    EXPECT_EQ(BuildingBottomSelected::Instance(), grid);
    EXPECT_EQ(grid->gameObject()->name(), "BuildingSelectedBottom");
    // The mesh sits on the grid's own object, so attaching that object to a building moves the
    // whole grid.
    EXPECT_EQ(grid->bottomObj.get(), grid->gameObject());

    // Finds the pages by comparing each quad's uvs with all nine. A quad that matches none adds
    // nothing, so the list comes out short and the comparison fails.
    auto pagesOf = [&] {
        std::vector<int> pages;
        for (size_t q = 0; q < grid->uvs().size() / 4; ++q)
            for (int p = 1; p <= 9; ++p)
                if (Slice(grid->uvs(), q) == Page(9, p)) pages.push_back(p);
        return pages;
    };
    // The pages are listed in drawing order. A footprint of width 4 and height 2 is drawn as four
    // rows of two cells: 1 3, 4 6, 4 6, 7 9. A width of 0 leaves no cells, yet the grid is still
    // attached and active.
    const struct {
        int width, height;
        std::vector<int> pages;
    } cases[] = {{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                 {4, 1, {5, 5, 5, 5}},
                 {1, 4, {5, 5, 5, 5}},
                 {4, 2, {1, 3, 4, 6, 4, 6, 7, 9}},
                 {0, 3, {}}};
    int id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto b = House(++id, {100, 0, 200}, 1, 1, 1);
        // Replaces the 2 by 2 footprint that House set.
        b->InitBottoms(c.width, c.height);
        grid->UpdateMesh2BuildingByBuildingId(id);
        EXPECT_EQ(pagesOf(), c.pages);
        EXPECT_EQ(grid->bottomObj->transform()->parent(), b->transform());
        EXPECT_TRUE(grid->bottomObj->activeSelf());
    }
    // Width 4 along z and height 2 along x, as the footprint's corners lie: cells of one unit.
    auto b = House(40, {100, 0, 200}, 1, 1, 1);
    b->InitBottoms(4, 2);
    grid->UpdateMesh2BuildingByBuildingId(40);
    // Eight cells with four vertices each. The first row starts at the largest x and z and runs
    // towards smaller x; the next row lies one unit lower in z.
    ASSERT_EQ(grid->vertices().size(), 32u);
    EXPECT_EQ(std::vector<V3>(grid->vertices().begin(), grid->vertices().begin() + 8),
              (std::vector<V3>{{101, 0, 202},
                               {101, 0, 201},
                               {100, 0, 201},
                               {100, 0, 202},
                               {100, 0, 202},
                               {100, 0, 201},
                               {99, 0, 201},
                               {99, 0, 202}}));
    // The last cell covers z 198 to 199, and its fourth corner lies at the smaller x and the
    // larger z.
    EXPECT_EQ(grid->vertices().back(), V3(99, 0, 199));
    EXPECT_EQ(grid->GetMaterial()->floats.at("_Useful"), 1);
    grid->SetUseful(false);
    EXPECT_EQ(grid->GetMaterial()->floats.at("_Useful"), 0);
    // The grid moves with its building.
    b->SetPosition({110, 0, 200});
    // The vertices hold the world positions from the time of selection. After the building moves
    // by 10, corner x 101 must come out at 111, so being attached may not shift the grid by
    // itself.
    EXPECT_EQ(grid->bottomObj->transform()->TransformPoint(grid->vertices()[0]), V3(111, 0, 202));

    // Removing hides the grid and takes it off its building; the object itself stays for the next
    // selection.
    grid->RemoveBottomMesh();
    EXPECT_FALSE(grid->bottomObj->activeSelf());
    EXPECT_EQ(grid->bottomObj->transform()->parent(), nullptr);
}

TEST_F(GroundBottomTest, AGroupSelectionBlocksSingleOnesUntilCleared) {
    BuildingBottomSelected* grid = BuildingBottomSelected::Instance();
    ASSERT_TRUE(grid);
    auto first = MakeWall(1, kWall, {0, 0, 0});
    MakeWall(2, kWall, {0, 0, 2});
    House(3, {10, 0, 0}, 1, 1, 1);
    // The first id in the list gives the parent.
    grid->UpdateMesh2BuildingByBuildingIdList({1, 2});
    EXPECT_TRUE(grid->isOnWall());
    EXPECT_EQ(grid->vertices().size(), 2u * 2 * 4);  // two pieces of two cells each
    EXPECT_EQ(grid->bottomObj->transform()->parent(), first->transform());
    // A copy, so that later changes to the grid's own buffer show up in the comparisons.
    const auto group = grid->vertices();
    // While a group is selected, both the single selection and the removal are ignored.
    grid->UpdateMesh2BuildingByBuildingId(3);
    grid->RemoveBottomMesh();
    EXPECT_EQ(grid->vertices(), group);
    EXPECT_TRUE(grid->bottomObj->activeSelf());

    // Errors reach the caller and change nothing.
    EXPECT_THROW(grid->UpdateMesh2BuildingByBuildingIdList({1, 99}), std::out_of_range);
    Make(4);
    // Id 4 exists but is a unit, so the error differs from that of an unknown id.
    EXPECT_THROW(grid->UpdateMesh2BuildingByBuildingIdList({4}), std::invalid_argument);
    EXPECT_EQ(grid->vertices(), group);

    // An empty list is the way to end a group: it clears the flag and hides the grid, and single
    // selections work again.
    grid->UpdateMesh2BuildingByBuildingIdList({});
    EXPECT_FALSE(grid->isOnWall());
    EXPECT_FALSE(grid->bottomObj->activeSelf());
    grid->UpdateMesh2BuildingByBuildingId(3);
    // The house's 2 by 2 footprint makes four cells.
    EXPECT_EQ(grid->vertices().size(), 4u * 4);
    EXPECT_THROW(grid->UpdateMesh2BuildingByBuildingId(99), std::out_of_range);

    // A grid whose object went is made again.
    Engine::DestroyImmediate(grid->gameObject());
    // The old pointer refers to a destroyed component from here on, so the grid has to be fetched
    // anew.
    BuildingBottomSelected* again = BuildingBottomSelected::Instance();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isOnWall());
}

TEST_F(GroundBottomTest, AScriptDrawsTheGroundAndSelectsAWall) {
    // A painted shadow page of 0, so the house adds a plate and a shadow only.
    House(1, {0, 0, 0}, 1, 2, 0);
    MakeWall(2, kWall, {4, 0, 0})->SetLinkBottomDatas(0, 3);
    // Names without "local" become globals, which the checks below read back. The group selection
    // of wall 2 makes the single one after it a no-op, and the unknown id 77 raises an error that
    // pcall catches, so the script can go on to end the group with an empty list.
    RunLua(lua(), R"(
        local base = GameObject("base")
        local plate = GameObject("plate")
        plate.transform:SetParent(base.transform, false)
        ground = base:AddComponent("BuildingBottom")
        ground:InitGameObject(plate, false, false)
        ground:CreateBottomMaterial("Assets/Mat/top.mat", "shadow", Vector3(0, 0, 0), false, false)
        ground:SetBottomsPageCount(4, 9)
        ground:SetMinBottomHeight(-1)
        local d = BottomData()
        d.edgPos = {Vector3(1, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 1)}
        d.sIndex = 2
        ground.shadowList = {d}
        ground:UpdateDataToMesh()
        listed = #ground.shadowList
        first = ground.shadowList[1].edgPos[1].x

        local obstacles = GameObject("obstacles"):AddComponent("ObstacleBottom")
        obstacles:SetShadowBottom(ground)
        obstacles:AddObstacleData({Vector3(2, 0, 2), Vector3(2, 0, 1), Vector3(1, 0, 1),
                                   Vector3(1, 0, 2)}, 1, 4)
        obstacles:ClearObstacleData()

        local grid = BuildingBottomSelected.Instance
        grid:UpdateMesh2BuildingByBuildingIdList({2})
        grid:UpdateMesh2BuildingByBuildingId(1)
        ok, err = pcall(function() grid:UpdateMesh2BuildingByBuildingIdList({77}) end)
        grid:UpdateMesh2BuildingByBuildingIdList({})
        grid:RemoveBottomMesh()
        grid:SetUseful(true)
    )");
    EXPECT_EQ(lua().GetGlobal<int>("listed"), 1);
    EXPECT_EQ(lua().GetGlobal<double>("first"), 1);
    EXPECT_FALSE(lua().GetGlobal<bool>("ok"));
    EXPECT_NE(lua().GetGlobal<std::string>("err").find("77"), std::string::npos);
    // The house's and the wall's plates; their shadows and the listed one; the wall's links.
    auto ground = lua().GetGlobal<std::shared_ptr<BuildingBottom>>("ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->vertices().size(), 8u);
    // These counts come from the script's single rebuild. Attaching and clearing the obstacles
    // later does not rebuild the ground, so the listed shadow still counts as the third quad.
    EXPECT_EQ(ground->shadowVertices().size(), 12u);
    EXPECT_EQ(ground->linkShadowVertices().size(), 8u);
    // The group had ended before RemoveBottomMesh, so the removal took effect, and SetUseful(true)
    // does not show the grid again.
    EXPECT_FALSE(BuildingBottomSelected::Instance()->bottomObj->activeSelf());
}

}  // namespace
}  // namespace KivTest
