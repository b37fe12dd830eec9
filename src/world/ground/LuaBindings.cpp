// The Lua face of the ground meshes under buildings.
#include <cstdint>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "world/ground/BottomData.h"
#include "world/ground/BuildingBottom.h"
#include "world/ground/BuildingBottomSelected.h"
#include "world/ground/ObstacleBottom.h"

// BuildingBottom::RegisterTypes runs ahead of the class bindings, and BuildingBottom is bound
// before ObstacleBottom, which names it as its base. Keep that order when adding a class.
KIV_LUA_BINDINGS(world_ground) {
    using Engine::LuaClass;
    using namespace Kiv;
    BuildingBottom::RegisterTypes();

    // One plate as scripts see it: edgPos takes the corners, and the two indices follow in the
    // order AddObstacleData takes them. Scripts can build these records themselves to fill the
    // sequence they assign to shadowList.
    LuaClass<BottomData>(lua, "Kiv.BottomData")
        .Constructor<>()
        .Property("edgPos", &BottomData::edgPos)
        .Property("bottomIndex", &BottomData::bottomIndex)
        .Property("sIndex", &BottomData::sIndex);

    LuaClass<BuildingBottom>(lua, "Kiv.BuildingBottom")
        .Base<PostTipsBase>()
        .Method("CreateBottomMaterial", &BuildingBottom::CreateBottomMaterial)
        .Method("CreatePaintShadowMaterial", &BuildingBottom::CreatePaintShadowMaterial)
        .Method("SetAllBuildingUpdate", &BuildingBottom::SetAllBuildingUpdate)
        .Method("SetBottomUpdateState", &BuildingBottom::SetBottomUpdateState)
        .Method("SetBottomsPageCount", &BuildingBottom::SetBottomsPageCount)
        .Method("SetMinBottomHeight", &BuildingBottom::SetMinBottomHeight)
        .Method("SetObstacleShadowData", &BuildingBottom::SetObstacleShadowData)
        .Method("SetPaintShadowActive", &BuildingBottom::SetPaintShadowActive)
        .Method("SetShadowActive", &BuildingBottom::SetShadowActive)
        .Method("UpdateDataToMesh", &BuildingBottom::UpdateDataToMesh)
        // A sequence of BottomData, copied each way.
        .Property(
            "shadowList", [](const BuildingBottom& b) { return *b.shadowList; },
            [](BuildingBottom& b, const BuildingBottom::BottomList& list) {
                // Since reading shadowList gives a copy, changing an element in Lua has no effect
                // on the mesh data until the whole list is assigned back, which ends in the same
                // method scripts can call by name.
                b.SetObstacleShadowData(list);
            });

    // UpdateDataToMesh is virtual, so an obstacle bottom's own version runs even through the base
    // binding. For a rebuild, scripts clear the old records, add the new ones and call
    // UpdateDataToMesh last.
    LuaClass<ObstacleBottom>(lua, "Kiv.ObstacleBottom")
        .Base<BuildingBottom>()
        .Method("AddObstacleData", &ObstacleBottom::AddObstacleData)
        .Method("ClearObstacleData", &ObstacleBottom::ClearObstacleData)
        .Method("SetShadowBottom", &ObstacleBottom::SetShadowBottom)
        .Method("UpdateDataToMesh", &ObstacleBottom::UpdateDataToMesh);

    LuaClass<BuildingBottomSelected>(lua, "Kiv.BuildingBottomSelected")
        .Base<PostTipsBase>()
        .StaticProperty("Instance", [] { return BuildingBottomSelected::Instance(); })
        .Method("RemoveBottomMesh", &BuildingBottomSelected::RemoveBottomMesh)
        .Method("SetUseful", &BuildingBottomSelected::SetUseful)
        .Method("UpdateMesh2BuildingByBuildingId",
                &BuildingBottomSelected::UpdateMesh2BuildingByBuildingId)
        .Method("UpdateMesh2BuildingByBuildingIdList",
                &BuildingBottomSelected::UpdateMesh2BuildingByBuildingIdList);
}
