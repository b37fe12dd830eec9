// The grid and path search through their Lua binding, on a real LuaJIT state: a script builds a
// battle grid and queries it, and the result must be the engine's own on the same grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "world/AStar.h"
#include "world/SceneMap.h"

void KivLuaBindings_world(Engine::LuaState& lua);

namespace {

using Kiv::B3::Base::AStar;
using Kiv::B3::Base::SceneMap;

struct GridLuaTest : ::testing::Test {
    Engine::LuaState lua;
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        KivLuaBindings_world(lua);
    }
    void TearDown() override { Engine::Debug::SetConsoleEcho(true); }
};

TEST_F(GridLuaTest, ScriptQueryMatchesTheEngineOnTheSameGrid) {
    lua.DoString(R"(
        map = SceneMap.New()
        map:SetDefaultValue(MapColor.white, 1, 0, 0, 0, 1)
        for i = 0, 30 do map:Set(60, 40 + i, MapColor.black, 2, 900, 0, 1 + i % 3, 0.4) end
        for x = 70, 73 do for y = 50, 53 do map:Set(x, y, MapColor.gray, 20, 5, 0, 0, 1) end end
        for x = 30, 32 do for y = 70, 72 do map:Set(x, y, MapColor.gray, 20, 6, 0, 0, 1) end end
        map:SetColor(69, 50, MapColor.red)
        map:SetObjectCount(40, 55, 3)
        astar = AStar(64)
        astar:SetMap(map)
        function Query(gx, gy, xy4, near)
            astar:Clear()
            astar:SetGoal(gx, gy)
            astar:SetAttackRange(2.5)
            astar:SetAreaWeightCoeff(1, 0.5, 0.25)
            astar:SetWallFixedValue({3, 6, 12})
            astar:SetSearchIsXY4(xy4)
            astar:WeightNeedAddNear(near)
            astar:AddStart(67, 47, 76, 56, 0, 5, 70, 50, 73, 53)
            astar:AddStart(27, 67, 35, 75, 4, 6, 30, 70, 32, 72)
            astar:AddStartRadius(90, 90, 2, 1, 7)
            return astar:Search()
        end
    )");
    auto map = lua.GetGlobal<std::shared_ptr<SceneMap>>("map");
    ASSERT_TRUE(map);
    AStar engine(64);
    engine.SetMap(map);
    struct Case {
        int gx, gy;
        bool xy4, near;
    };
    for (const Case& c : {Case{40, 55, false, false}, Case{40, 55, true, false},
                          Case{50, 60, false, true}, Case{100, 100, true, true}}) {
        auto fromLua = lua.Call<std::vector<int32_t>>("Query", c.gx, c.gy, c.xy4, c.near);
        engine.Clear();
        engine.SetGoal(c.gx, c.gy);
        engine.SetAttackRange(2.5);
        engine.SetAreaWeightCoeff(1, 0.5, 0.25);
        engine.SetWallFixedValue(std::vector<double>{3, 6, 12});
        engine.SetSearchIsXY4(c.xy4);
        engine.WeightNeedAddNear(c.near);
        engine.AddStart(67, 47, 76, 56, 0, 5, 70, 50, 73, 53);
        engine.AddStart(27, 67, 35, 75, 4, 6, 30, 70, 32, 72);
        engine.AddStartRadius(90, 90, 2, 1, 7);
        EXPECT_EQ(fromLua, engine.Search()) << c.gx << "," << c.gy;
        ASSERT_GT(fromLua.size(), 4u);
        EXPECT_EQ(fromLua[2], c.gx);
        EXPECT_EQ(fromLua[3], c.gy);
    }
}

TEST_F(GridLuaTest, SearchErrorsAreLuaErrorsAndClearRecovers) {
    lua.DoString(R"(
        map = SceneMap()
        for x = 0, 4 do map:Set(x, 0, MapColor.white, 1, 0, 0, 0, 1) end
        map:SetBuildingLevel(2, 0, 3)
        astar = AStar(0)
        astar:SetMap(map)
        function Run(walls)
            astar:Clear()
            astar:SetGoal(4, 0)
            astar:SetWallFixedValue(walls)
            astar:AddStartPath(0, 0, 0, 0, 9)
            return astar:Search()
        end
    )");
    // A full table first: each later one must replace it, not add to it.
    EXPECT_EQ(lua.Eval<std::vector<int32_t>>("return Run({1, 2, 3})").size(), 12u);
    for (const char* bad : {"nil", "{}", "{1, 2}"}) {
        bool ok = lua.Eval<bool>(std::string("return (pcall(Run, ") + bad + "))");
        EXPECT_FALSE(ok) << bad;
    }
    // A table that is not all numbers is refused when it is set, naming the bad entry.
    auto message = lua.Eval<std::string>(
        "local ok, e = pcall(function() astar:SetWallFixedValue({1, 'x'}) end) return e");
    EXPECT_NE(message.find("at [2]"), std::string::npos) << message;
    EXPECT_FALSE(lua.Eval<bool>("return (pcall(function() astar:SetWallFixedValue(5) end))"));
    auto r = lua.Eval<std::vector<int32_t>>("return Run({1, 2, 3})");
    EXPECT_EQ(r, (std::vector<int32_t>{5, 9, 4, 0, 3, 0, 2, 0, 1, 0, 0, 0}));
    // An engine without a map, or a bad argument, fails the call only.
    EXPECT_FALSE(lua.Eval<bool>("return (pcall(function() AStar(4):Search() end))"));
    EXPECT_FALSE(lua.Eval<bool>("return (pcall(function() astar:SetMap(5) end))"));
}

TEST_F(GridLuaTest, CellFieldWritesReachTheSearch) {
    // A row of cells away from the border (where the search takes its fast path): the straight
    // way along it, or a detour over the row beside it.
    lua.DoString(R"(
        map = SceneMap()
        for y = 10, 16 do
            map:Set(10, y, MapColor.white, 1, 0, 0, 0, 1)
            map:Set(11, y, MapColor.white, 3, 0, 0, 0, 1)
        end
        astar = AStar(8)
        astar:SetMap(map)
        function Run()
            astar:Clear()
            astar:SetGoal(10, 16)
            astar:SetWallFixedValue({100})
            astar:AddStartPath(10, 10, 0, 0, 9)
            return astar:Search()
        end
        straight = Run()
        local cell = map:Get(10, 13)
        cell.buildingLevel = 1
        walled = Run()
        cell.buildingLevel = 0
        cell.weight = 50
        heavy = Run()
        map:Get(10, 12).buildingId = 4
        cell.buildingId = 4
        sameBuilding = Run()
        cell.buildingId = 0
        cell.weight = 1
        back = Run()
    )");
    auto straight = lua.GetGlobal<std::vector<int32_t>>("straight");
    auto walled = lua.GetGlobal<std::vector<int32_t>>("walled");
    auto heavy = lua.GetGlobal<std::vector<int32_t>>("heavy");
    auto sameBuilding = lua.GetGlobal<std::vector<int32_t>>("sameBuilding");
    auto back = lua.GetGlobal<std::vector<int32_t>>("back");
    auto onRow = [](const std::vector<int32_t>& r) {
        for (size_t i = 2; i < r.size(); i += 2)
            if (r[i] != 10) return false;
        return true;
    };
    ASSERT_GT(straight.size(), 2u);
    EXPECT_TRUE(onRow(straight));
    EXPECT_FALSE(onRow(walled));  // the wall costs 100: around it
    EXPECT_FALSE(onRow(heavy));
    // Inside one building a step costs 1 whatever the weight: the path stays on the row.
    EXPECT_TRUE(onRow(sameBuilding));
    EXPECT_EQ(back, straight);
    auto map = lua.GetGlobal<std::shared_ptr<SceneMap>>("map");
    const SceneMap::StepCell& step = map->stepCells()[SceneMap::Key(10, 13)];
    EXPECT_EQ(step.weight, 1);
    EXPECT_EQ(step.buildingId, 0);
}

}  // namespace
