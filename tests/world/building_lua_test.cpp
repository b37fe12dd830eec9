// Buildings as Lua drives them: a real script on the fixture's LuaJIT state.
#include <gtest/gtest.h>

#include <string>

#include "BuildingFixture.h"
#include "support/LuaScript.h"

namespace KivTest {
namespace {

class BuildingLuaTest : public BuildingFixture {};

// The whole script runs before any check, and it ends by clearing all objects. Results are
// therefore stored as plain strings, numbers and booleans while the buildings still exist.
TEST_F(BuildingLuaTest, AScriptBuildsChangesAndTearsDownBuildings) {
    RunLua(lua(), R"(
        local om = ObjectManager.Instance
        local b = om:CreateObject("80", "Kiv.B3.Base.Building")
        b:InitAssetPath("Assets/Models/House.prefab", 4, 5, 6)
        b:Init(80)
        same = b == om:GetObject(80)
        kinds = tostring(b:IsBuilding()) .. "," .. tostring(b:IsWallBuilding())
        pages = b:GetBottomIndex() .. b:GetBottomShadowIndex() .. b:GetPaintShadowIndex()
        first = b:GetModelTransform().gameObject.name
        b:HideNodeByName("flag", true)
        flagShown = b:GetModelTransform():Find("decor/flag").gameObject.activeSelf
        b:SetLinkActive("link", true)
        b:Goto(Vector3(5, 0, 5), 1)
        b:Rotateto(Quaternion.Euler(0, 90, 0))
        b:Metamorphose("Assets/Models/House2.prefab")
        second = b:GetModelTransform().gameObject.name
        arrowY = Building.kBottomArrowY
        selectName = Kiv.B3.Base.Building.kSelectAnimationName

        local d = om:CreateObject("81", "DisplayBuilding")
        d:InitAssetPath("Assets/Models/House.prefab")
        d:InitAssetPath("Assets/Models/House2.prefab", 7, 8, 9)   -- keeps only the pages
        d:Init(81)
        display = d:GetModelGo().name .. ":" .. d:GetBottomIndex() .. d:GetPaintShadowIndex()

        local t = om:CreateObject("82", "ArrowTower")
        t:SetPartModelPath("Assets/Models/TowerHead.prefab")
        t:InitAssetPath("Assets/Models/TowerBox.prefab", 0, 0, 0)
        t:Init(82)
        turning = t.ActionPart.gameObject.name

        local k = om:CreateObject("83", "Bunker")
        k:InitAssetPath("Assets/Models/Bunker.prefab", 0, 0, 0)
        k:Init(83)
        k:SetTargetPosition(Vector3(-9, 0, 0))
        fire = k.FireTransform.gameObject.name

        local bare = om:CreateObject("84", "Building")
        noModel = select(2, pcall(function() bare:SetModel(true) end))
        bare:ShowModel(true)
        bare:HideBase(false)

        om:ClearVideo()
        kept = tostring(om:GetObject(80) ~= nil) .. "," .. tostring(om:GetObject(83) ~= nil)
        b:LeaveVideoScene()
        om:Clear()
        left = om:GetObject(80) == nil
    )");
    // Creating an object and looking it up by id must give Lua values that compare equal, or
    // scripts could not match buildings they hold.
    EXPECT_TRUE(lua().GetGlobal<bool>("same"));
    EXPECT_EQ(lua().GetGlobal<std::string>("kinds"), "true,false");
    // The three numbers given to InitAssetPath, read back in the same order and joined into one
    // string.
    EXPECT_EQ(lua().GetGlobal<std::string>("pages"), "456");
    EXPECT_EQ(lua().GetGlobal<std::string>("first"), "House(Clone)");
    // The node is found by its bare name although it sits deeper, under "decor".
    EXPECT_FALSE(lua().GetGlobal<bool>("flagShown"));
    EXPECT_EQ(lua().GetGlobal<std::string>("second"), "House2(Clone)");
    EXPECT_DOUBLE_EQ(lua().GetGlobal<double>("arrowY"), 0.25);
    EXPECT_EQ(lua().GetGlobal<std::string>("selectName"), "buildingSelect");
    // The second InitAssetPath call leaves the first model path in place but replaces the pages,
    // so the name is still House while the pages read are 7 and 9.
    EXPECT_EQ(lua().GetGlobal<std::string>("display"), "House(Clone):79");
    EXPECT_EQ(lua().GetGlobal<std::string>("turning"), "head");
    // The target lies 9 to the left, the same offset that picks this joint in the C++ bunker test.
    // Only the node's own name is returned, without its parent's.
    EXPECT_EQ(lua().GetGlobal<std::string>("fire"), "gua_fire2");
    // pcall returns false and then the message, and select(2, ...) keeps the message. SetModel
    // raises an error on a building without a model, while ShowModel and HideBase let the script
    // go on.
    EXPECT_NE(lua().GetGlobal<std::string>("noModel").find("has no model"), std::string::npos);
    // ClearVideo leaves both of these buildings registered; the later Clear is what removes them.
    EXPECT_EQ(lua().GetGlobal<std::string>("kept"), "true,true");
    // The script still holds its own reference to the building, yet the lookup by id must find
    // nothing after Clear.
    EXPECT_TRUE(lua().GetGlobal<bool>("left"));
}

}  // namespace
}  // namespace KivTest
