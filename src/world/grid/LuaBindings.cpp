// The Lua face of the placement grid and the ground overlays.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaValue.h"
#include "world/grid/BuildingLateMapData.h"
#include "world/grid/BuildingLateTips.h"
#include "world/grid/BuildingRuins.h"
#include "world/grid/NewCanPostTipsArea.h"
#include "world/grid/PostTipsArea.h"
#include "world/grid/PostTipsBase.h"
#include "world/grid/PostTipsMapData.h"
#include "world/grid/ScenePostTips.h"
#include "world/grid/UvPointData.h"

namespace {

using namespace Kiv;

// The getters on BuildingLateMapData return pointers into static storage that ClearWallAllUvPoint
// empties. Copying the value lets a script keep it past that call, and a null pointer becomes an
// empty optional instead of being dereferenced.
std::optional<UvPointData> Copy(const UvPointData* data) {
    if (!data) return std::nullopt;
    return *data;
}

// Chains the shared area members onto a class that the caller has already opened. The names are
// looked up in T, so a type passed here must have them all, itself or through a base.
template <class T>
void AreaMembers(Engine::LuaClass<T>& c) {
    c.Method("InitByBuildingArea", &T::InitByBuildingArea)
        .Method("UpdateDataToMesh", &T::UpdateDataToMesh)
        .Method("SetUvWidgetIndex", &T::SetUvWidgetIndex)
        .Method("SetStartPosition", &T::SetStartPosition)
        .Method("SetColor", &T::SetColor)
        .Method("SetMaterialRenderQueue", &T::SetMaterialRenderQueue)
        .Method("RunAnimator", &T::RunAnimator)
        .Method("EnableAnimator", &T::EnableAnimator)
        .Property("isDebugWidget", &T::isDebugWidget)
        .Property("isDebugNull", &T::isDebugNull);
}

}  // namespace

// Base classes bound here come before the classes that name them in Base: the map data before its
// wall variant, PostTipsBase before ScenePostTips and that before BuildingLateTips. A new class
// should keep to this order.
KIV_LUA_BINDINGS(world_grid) {
    using Engine::LuaClass;
    PostTipsBase::RegisterTypes();

    // InitMapData and GetMapData are virtual, and a call through a member pointer still dispatches
    // on the object. A wall grid that a script holds as this type therefore sizes its temporary
    // grid and applies the temporary check as well. UpdateWidget is registered under one name in
    // two forms, without arguments and for a single cell, and the lambdas spell out which call
    // each one makes.
    LuaClass<PostTipsMapData>(lua, "Kiv.PostTipsMapData")
        .Constructor<>()
        .StaticProperty("Instance", [] { return PostTipsMapData::Instance(); })
        .Property("width", &PostTipsMapData::width)
        .Property("height", &PostTipsMapData::height)
        .Property("initMap", &PostTipsMapData::initMap)
        .Property("lockMap", &PostTipsMapData::lockMap)
        .Property("maxWidget", &PostTipsMapData::maxWidget)
        .Property("onlyUpdateChange", &PostTipsMapData::onlyUpdateChange)
        .Method("InitMapData", &PostTipsMapData::InitMapData)
        .Method("GetMapData", &PostTipsMapData::GetMapData)
        .Method("UpdateMapData", &PostTipsMapData::UpdateMapData)
        .Method("UpdateMapDatas", &PostTipsMapData::UpdateMapDatas)
        .Method("ResetMapData", &PostTipsMapData::ResetMapData)
        .Method("GetWidget", &PostTipsMapData::GetWidget)
        .Method("CheckMapDataNull", &PostTipsMapData::CheckMapDataNull)
        .Method("NeedChangeWidget", &PostTipsMapData::NeedChangeWidget)
        .Method("UpdateWidget", [](PostTipsMapData& g) { g.UpdateWidget(); })
        .Method("UpdateWidget", [](PostTipsMapData& g, int32_t x, int32_t y,
                                   int32_t widget) { g.UpdateWidget(x, y, widget); })
        .Method("ClearChangeDatas", &PostTipsMapData::ClearChangeDatas)
        .Method("SetCallbackUpdate", &PostTipsMapData::SetCallbackUpdate)
        // The listener is called with the cell's x and y.
        .Method("AddWidgetCallBack",
                [](PostTipsMapData& g, Engine::LuaFunction fn) {
                    // The lambda owns its copy of the function and moves it into the wrapper. The
                    // result of AddWidgetCallBack is handed on to the script.
                    return g.AddWidgetCallBack(Engine::LuaSpreadArgs(std::move(fn)));
                })
        .Method("RemoveWidgetCallBack", &PostTipsMapData::RemoveWidgetCallBack)
        .Method("ClearWidgetCallBack", &PostTipsMapData::ClearWidgetCallBack);

    // The point index is passed through unshifted, so the four corners are 0 to 3, as
    // InitWallAllUvPoint fills them, and not 1 to 4 as in a Lua array. Page indices in the wall
    // table do start at 1.
    LuaClass<UvPointData>(lua, "Kiv.UvPointData")
        .Constructor<int32_t>()
        .Property("uvPoint", &UvPointData::uvPoint)
        .Method("SetUvPoint",
                [](UvPointData& d, int32_t i, float x, float y) { d.SetUvPoint(i, x, y); })
        .Method("SetUvPoint",
                [](UvPointData& d, int32_t i, const Engine::Vector2& p) { d.SetUvPoint(i, p); })
        .Method("GetUvPoint", &UvPointData::GetUvPoint)
        .Method("GetUvPoints", [](const UvPointData& d) { return d.GetUvPoints(); })
        .Method("SetPageIndex", &UvPointData::SetPageIndex)
        .Method("GetPageIndex", &UvPointData::GetPageIndex);

    // A script that changes the page count should call ClearWallAllUvPoint, SetWallMapPageCount
    // and InitWallAllUvPoint in that order, since a table already built ignores the new count.
    // With 16 pages the texture is then laid out 4 by 4. If a script turns isCheckTempData on, it
    // stays on until something turns it off, and InitTempData is what forgets the temporary
    // values.
    LuaClass<BuildingLateMapData>(lua, "Kiv.BuildingLateMapData")
        .Base<PostTipsMapData>()
        .Constructor<>()
        .Property("isCheckTempData", &BuildingLateMapData::isCheckTempData)
        .Method("InitMapData", &BuildingLateMapData::InitMapData)
        .Method("GetMapData", &BuildingLateMapData::GetMapData)
        .Method("InitTempData", &BuildingLateMapData::InitTempData)
        .Method("UpdateLateMapData", &BuildingLateMapData::UpdateLateMapData)
        .StaticMethod("SetWallMapPageCount", &BuildingLateMapData::SetWallMapPageCount)
        .StaticMethod("GetWallMapPageCount", &BuildingLateMapData::GetWallMapPageCount)
        .StaticMethod("InitWallAllUvPoint", &BuildingLateMapData::InitWallAllUvPoint)
        .StaticMethod("ClearWallAllUvPoint", &BuildingLateMapData::ClearWallAllUvPoint)
        .StaticMethod("GetWallUvPointData",
                      [](int32_t w, int32_t h) {
                          // In a table 198 cells wide, w runs from 0 to 197. Asking for 198 finds
                          // page 0, logs an assertion and gives the script an empty result, so
                          // callers must check for it.
                          return Copy(BuildingLateMapData::GetWallUvPointData(w, h));
                      })
        .StaticMethod("GetFullWallUvPointData",
                      [] { return Copy(BuildingLateMapData::GetFullWallUvPointData()); });

    // From here down no class binds a constructor, unlike the data classes above.
    LuaClass<PostTipsBase>(lua, "Kiv.PostTipsBase")
        .Base<Engine::Behaviour>()
        .StaticMethod("GetUvPoints",
                      [](int32_t pageCount, int32_t index) {
                          // The corners come back by reference, so they are copied into a vector
                          // that belongs to the script. Pages count from 1, and page 1 of 1 is
                          // what the wall table uses for the whole texture.
                          const auto& c = PostTipsBase::GetUvPoints(pageCount, index);
                          return std::vector<Engine::Vector2>(c.begin(), c.end());
                      })
        .StaticMethod("CreateNewGameObject", &PostTipsBase::CreateNewGameObject)
        .StaticMethod("CreateBottomQuad", &PostTipsBase::CreateBottomQuad)
        .Method("CreateChildMaterial", &PostTipsBase::CreateChildMaterial)
        .Method("GetPostTipsHeight", &PostTipsBase::GetPostTipsHeight)
        .Method("SetPostTipsHeight", &PostTipsBase::SetPostTipsHeight)
        .Method("InitGameObject", &PostTipsBase::InitGameObject)
        .Method("InitPostTipsData", &PostTipsBase::InitPostTipsData)
        .Method("SetMapDataUpdateState", &PostTipsBase::SetMapDataUpdateState)
        .Method("SetMaterialPath", &PostTipsBase::SetMaterialPath)
        .Method("UpdateDataToMesh", &PostTipsBase::UpdateDataToMesh)
        .Property("isDebug", &PostTipsBase::isDebug);

    // ShowPostTips is virtual too: called on a BuildingLateTips through this binding, it also
    // switches the wall object on or off.
    LuaClass<ScenePostTips>(lua, "Kiv.ScenePostTips")
        .Base<PostTipsBase>()
        .Method("EnableAnimator", &ScenePostTips::EnableAnimator)
        .Method("RunAnimator", &ScenePostTips::RunAnimator)
        .Method("SetAnimateData", &ScenePostTips::SetAnimateData)
        .Method("SetAnimateDuration", &ScenePostTips::SetAnimateDuration)
        .Method("SetUvWidgetIndex", &ScenePostTips::SetUvWidgetIndex)
        .Method("ShowPostTips", &ScenePostTips::ShowPostTips)
        .Property("MaxWidgetRender", &ScenePostTips::MaxWidgetRender,
                  &ScenePostTips::set_MaxWidgetRender)
        // Written from Lua (a function, or nil to clear); reading answers whether it is set.
        .Property(
            "animateFinishedCallBack",
            [](ScenePostTips& t) { return static_cast<bool>(t.animateFinishedCallBack); },
            [](ScenePostTips& t, const std::optional<Engine::LuaFunction>& fn) {
                // The wrapper is built from a copy of the function, because the optional arrives
                // as const. An empty optional stores null, after which the getter above answers
                // false.
                t.animateFinishedCallBack = fn ? Engine::LuaSpreadArgs(*fn) : nullptr;
            });

    // The two size limits must be set before an object is created, because its constructor sizes
    // the draw marks from them, and before CreateWallMaterial, which may build the page table from
    // them. Raised from 198 to 300 afterwards, they leave cells from 198 on undrawn for that
    // object. The buildingLateMapData property gives the placement grid; wall cells are written
    // through UpdateWallData.
    LuaClass<BuildingLateTips>(lua, "Kiv.BuildingLateTips")
        .Base<ScenePostTips>()
        .Method("CreateWallMaterial", &BuildingLateTips::CreateWallMaterial)
        .Method("ResetWallData", &BuildingLateTips::ResetWallData)
        .Method("SetMapDataUpdateState", &BuildingLateTips::SetMapDataUpdateState)
        .Method("ShowPostTips", &BuildingLateTips::ShowPostTips)
        .Method("UpdateWallData", &BuildingLateTips::UpdateWallData)
        .Property("buildingLateMapData", &BuildingLateTips::buildingLateMapData)
        .StaticField("isDebugEdge", &BuildingLateTips::isDebugEdge)
        .StaticField("maxWallWidth", &BuildingLateTips::maxWallWidth)
        .StaticField("maxWallHeight", &BuildingLateTips::maxWallHeight);

    // A script rebuilds the ruins by calling ClearRuinsUvData, then AddUvData once per quad, then
    // UpdateDataToMesh. The page count is read only in that last step, so one value applies to
    // every quad in the list, whenever it was added.
    LuaClass<BuildingRuins>(lua, "Kiv.BuildingRuins")
        .Base<PostTipsBase>()
        .Method("AddUvData", &BuildingRuins::AddUvData)
        .Method("ClearRuinsUvData", &BuildingRuins::ClearRuinsUvData)
        .Method("SetRuinsUvPageCount", &BuildingRuins::SetRuinsUvPageCount)
        .Method("UpdateDataToMesh", &BuildingRuins::UpdateDataToMesh);

    // Kept as a named object because AreaMembers takes a non-const reference, which a temporary
    // cannot bind to.
    LuaClass<PostTipsArea> area(lua, "Kiv.PostTipsArea");
    area.Base<Engine::Behaviour>();
    AreaMembers(area);

    LuaClass<NewCanPostTipsArea> newArea(lua, "Kiv.NewCanPostTipsArea");
    // Only the extra method is added; the shared area members come through the base class, so
    // AreaMembers is not run again.
    newArea.Base<PostTipsArea>().Method("UpdateMapData", &NewCanPostTipsArea::UpdateMapData);
}
