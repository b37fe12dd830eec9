// The placement grid and the overlays driven from a real Lua script on LuaJIT, the way the base
// view's scripts drive them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/lua/LuaState.h"
#include "world/grid/BuildingLateMapData.h"
#include "world/grid/PostTipsMapData.h"
#include "world/grid/ScenePostTips.h"

// These declarations must stay outside the unnamed namespace. Inside it they would name separate
// functions with internal linkage and would not link to the real bindings.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_world_grid(Engine::LuaState& lua);

namespace {

// Runs each script in its own Lua state. The process-wide grid can hold Lua functions as
// listeners, so TearDown clears them while the state still exists; the members are destroyed only
// afterwards, lua before runtime.
struct PlacementLuaTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::LuaState lua;
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // The bindings come first because the script uses names such as GameObject and
        // PostTipsMapData as globals.
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_world_grid(lua);
        // A listener left by another test would also break the count of 1 that the script expects
        // from AddWidgetCallBack.
        Kiv::PostTipsMapData::Instance()->ClearWidgetCallBack();
        Kiv::BuildingLateMapData::ClearWallAllUvPoint();
    }
    void TearDown() override {
        Kiv::PostTipsMapData::Instance()->ClearWidgetCallBack();
        Kiv::BuildingLateMapData::ClearWallAllUvPoint();
        Engine::Debug::SetConsoleEcho(true);
    }
};

// The script does the work and leaves its results in globals, which the C++ side then reads. Cells
// (1, 1) and (2, 1) are taken, so the mask of (1, 1) is 16 for itself plus 32 for its right
// neighbour, 48, the mask given page 7.
TEST_F(PlacementLuaTest, AScriptFillsTheGridAndBuildsTheOverlay) {
    lua.DoString(R"(
        local grid = PostTipsMapData.Instance
        grid:InitMapData(6, 4, 0, -1)
        assert(grid.width == 6 and grid.height == 4 and grid.lockMap == -1)
        seen = {}
        count = grid:AddWidgetCallBack(function(x, y) seen[#seen + 1] = x .. "," .. y end)
        grid:UpdateMapDatas({1, 2}, {1, 1}, 3)
        assert(grid:NeedChangeWidget(2, 1))
        assert(not grid:CheckMapDataNull(1, 1, 0, 0))
        assert(grid:CheckMapDataNull(1, 1, 0, 1))

        local go = GameObject("tips")
        tips = go:AddComponent("ScenePostTips")
        tips:InitGameObject(PostTipsBase.CreateNewGameObject("bottom"), false, false)
        tips:SetUvWidgetIndex(16 + 32, 7)   -- (1, 1): itself and its right neighbour
        tips.MaxWidgetRender = false
        finished = 0
        tips.animateFinishedCallBack = function() finished = finished + 1 end
        tips:UpdateDataToMesh()
        mask11 = grid:GetWidget(1, 1)

        uv = PostTipsBase.GetUvPoints(64, 7)
        ok, err = pcall(function() grid:UpdateMapDatas({1, 2}, {1}, 1) end)

        layer = BuildingLateMapData.New()
        layer:InitMapData(4, 4, 0, -1)
        layer:UpdateLateMapData(1, 1, 5, 3)
        layer:UpdateLateMapData(1, 1, 4, 4)
        late = layer:GetMapData(1, 1)
        layer.isCheckTempData = true
        lateTemp = layer:GetMapData(1, 1)
        BuildingLateMapData.InitWallAllUvPoint(6, 6)
        wallPage = BuildingLateMapData.GetWallUvPointData(0, 2):GetPageIndex()
        fullCorner = BuildingLateMapData.GetFullWallUvPointData():GetUvPoint(2)
        BuildingLateMapData.ClearWallAllUvPoint()
        noTable = BuildingLateMapData.GetWallUvPointData(0, 2)
        BuildingLateTips.maxWallWidth = 198
    )");
    EXPECT_EQ(lua.GetGlobal<int>("count"), 1);
    EXPECT_EQ(lua.GetGlobal<int>("mask11"), 16 | 32);
    // The 3 x 3 blocks around the two cells overlap. Their union is 4 columns by 3 rows, and each
    // cell is announced once, hence 12 and not 18. The script itself never calls UpdateWidget.
    auto seen = lua.GetGlobal<std::vector<std::string>>("seen");
    ASSERT_EQ(seen.size(), 12u);  // x 0..3 by y 0..2
    EXPECT_EQ(seen.front(), "0,0");
    EXPECT_EQ(seen.back(), "3,2");

    auto tips = lua.GetGlobal<std::shared_ptr<Kiv::ScenePostTips>>("tips");
    ASSERT_TRUE(tips);
    const auto& mesh = *tips->bottomMeshFilter->sharedMesh;
    // Each drawn cell has four vertices of its own. The grid's second coordinate becomes z in the
    // mesh.
    ASSERT_EQ(mesh.vertices.size(), 8u);  // the two taken cells
    EXPECT_EQ(mesh.vertices[0], Engine::Vector3(1, 0, 1));
    const auto& page7 = Kiv::PostTipsBase::GetUvPoints(64, 7);
    EXPECT_EQ(mesh.uv[0], page7[0]);
    auto uv = lua.GetGlobal<std::vector<Engine::Vector2>>("uv");
    ASSERT_EQ(uv.size(), 4u);
    // Page 7 is the seventh column of eight, so its right edge is 7 / 8.
    EXPECT_FLOAT_EQ(uv[2].x, 0.875f);

    // The lists differ in length. The C++ exception arrives as a Lua error that pcall can catch,
    // with the method's name in its text.
    EXPECT_FALSE(lua.GetGlobal<bool>("ok"));
    EXPECT_NE(lua.GetGlobal<std::string>("err").find("UpdateMapDatas"), std::string::npos);

    // After both writes to (1, 1) the plain read still gives the 3 from the first one. With
    // isCheckTempData set, the same cell reads 0, the value the layer was initialised with.
    EXPECT_EQ(lua.GetGlobal<int>("late"), 3);
    EXPECT_EQ(lua.GetGlobal<int>("lateTemp"), 0);
    EXPECT_EQ(lua.GetGlobal<int>("wallPage"), 1);
    EXPECT_EQ(lua.GetGlobal<Engine::Vector2>("fullCorner"), Engine::Vector2(1, 1));
    // A null pointer from C++ arrives in Lua as nil.
    lua.DoString("assert(noTable == nil)");

    // The fade's end reaches the Lua callback.
    lua.DoString("tips:SetAnimateData(1, 0, 0.25) tips:ShowPostTips(true, true)");
    // Half a second passes in four steps. The count must be exactly 1, so the callback may not
    // fire again on steps after the fade has ended.
    for (int i = 0; i < 4; ++i) runtime.Step(0.125);
    EXPECT_EQ(lua.GetGlobal<int>("finished"), 1);
}

}  // namespace
