// The Lua face of buildings and their kinds (the character classes they derive from are bound
// by the character folder; members are looked up through the bases when called).
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/lua/LuaClass.h"
#include "engine/math/Color.h"
#include "world/building/ArrowTower.h"
#include "world/building/Building.h"
#include "world/building/Bunker.h"
#include "world/building/DisplayBuilding.h"
#include "world/building/WallBuilding.h"

namespace {

using Kiv::B3::Base::ArrowTower;
using Kiv::B3::Base::Building;
using Kiv::B3::Base::Bunker;
using Kiv::B3::Base::Character;
using Kiv::B3::Base::DisplayBuilding;
using Kiv::B3::Base::WallBuilding;

}  // namespace

// The quoted strings are the names scripts use, so a C++ member can be renamed freely while its
// string stays, but changing a string breaks each script that uses it. A name may be bound twice
// on one class when the argument lists differ. DisplayBuilding does this with InitAssetPath: a
// lone string sets the model path, while a string with three integers reaches InitPages and the
// string is dropped. A script that wants both the path and the pages therefore has to make both
// calls.
KIV_LUA_BINDINGS(world_building) {
    using Engine::LuaClass;
    // Runs before the first class is bound, so the types are already registered when a script
    // first reaches one of the classes below.
    Building::RegisterTypes();

    // Constants are handed over as values, floats widened to double and path pointers turned into
    // std::string, so scripts hold no pointer into C++ storage. AddColorChangeValue has two
    // overloads, and its bare address would be ambiguous; each static_cast picks one, the form
    // with two floats, a string and a flag or the form with a colour and a string. IsChangeColor
    // is bound as a property, unlike the methods around it. A pointer to a virtual member still
    // dispatches on the object, so IsWallBuilding and SetLinkActive bound here run the
    // WallBuilding overrides when the object is a wall.
    LuaClass<Building>(lua, "Kiv.B3.Base.Building")
        .Base<Character>()
        .Constant("kBottomArrowY", static_cast<double>(Building::kBottomArrowY))
        .Constant("kAtkRangeY", static_cast<double>(Building::kAtkRangeY))
        .Constant("offset", static_cast<double>(Building::offset))
        .Constant("kBottomQuadDirPrefabPath", std::string(Building::kBottomQuadDirPrefabPath))
        .Constant("kUpgradeFlagPrefabPath", std::string(Building::kUpgradeFlagPrefabPath))
        .Constant("kAtkRangeInsidePrefabPath", std::string(Building::kAtkRangeInsidePrefabPath))
        .Constant("kAtkRangeOutsidePrefabPath", std::string(Building::kAtkRangeOutsidePrefabPath))
        .Constant("helpUiPath", std::string(Building::helpUiPath))
        .Constant("kSelectAnimatorControllerPath",
                  std::string(Building::kSelectAnimatorControllerPath))
        .Constant("kSelectAnimationName", std::string(Building::kSelectAnimationName))
        .Method("InitAssetPath", &Building::InitAssetPath)
        .Method("Metamorphose", &Building::Metamorphose)
        .Method("UpdateBuilding", &Building::UpdateBuilding)
        .Method("OnCreateBaseModel", &Building::OnCreateBaseModel)
        .Method("GetModelTransform", &Building::GetModelTransform)
        .Method("IsWallBuilding", &Building::IsWallBuilding)
        .Method("SetLinkActive", &Building::SetLinkActive)
        .Method("LeaveVideoScene", &Building::LeaveVideoScene)
        .Method("ResetBatch", &Building::ResetBatch)
        .Method("GetBottomIndex", &Building::GetBottomIndex)
        .Method("GetBottomShadowIndex", &Building::GetBottomShadowIndex)
        .Method("GetPaintShadowIndex", &Building::GetPaintShadowIndex)
        .Method("SetModel", &Building::SetModel)
        .Method("ShowModel", &Building::ShowModel)
        .Method("HideBase", &Building::HideBase)
        .Method("HideNodeByName", &Building::HideNodeByName)
        .Method("InitBottoms", &Building::InitBottoms)
        .Method("GetBottomWidth", &Building::GetBottomWidth)
        .Method("GetBottomHeight", &Building::GetBottomHeight)
        .Method("GetBottomsEdgePos", &Building::GetBottomsEdgePos)
        .Method("SetBottomArrow", &Building::SetBottomArrow)
        .Method("BottomArrowState", &Building::BottomArrowState)
        .Method("ModifyBottomArrow", &Building::ModifyBottomArrow)
        .Method("RestoreBottomArrow", &Building::RestoreBottomArrow)
        .Method("SetActiveState", &Building::SetActiveState)
        .Method("SetShadowActive", &Building::SetShadowActive)
        .Method("GetShadowActive", &Building::GetShadowActive)
        .Method("StartDragging", &Building::StartDragging)
        .Method("EndDragging", &Building::EndDragging)
        .Method("IsDragging", &Building::IsDragging)
        .Method("SetAttackRange", &Building::SetAttackRange)
        .Method("InitObstacle", &Building::InitObstacle)
        .Method("InitObstacleCenter", &Building::InitObstacleCenter)
        .Method("SetEnableNavMeshObstacle", &Building::SetEnableNavMeshObstacle)
        .Method("ChangeColliderSize", &Building::ChangeColliderSize)
        .Method("RestoreColliderSize", &Building::RestoreColliderSize)
        .Method("GetWidth", &Building::GetWidth)
        .Method("GetLength", &Building::GetLength)
        .Method("GetHeight", &Building::GetHeight)
        .Method("InitBuildProcAssetPath", &Building::InitBuildProcAssetPath)
        .Method("SetFance", &Building::SetFance)
        .Method("SetHalf", &Building::SetHalf)
        .Method("FlowBuilding", &Building::FlowBuilding)
        .Method("InitProcBar", &Building::InitProcBar)
        .Method("ShowProcBar", &Building::ShowProcBar)
        .Method("SetWorkingInfo", &Building::SetWorkingInfo)
        .Method("ToggleUpgradeFlag", &Building::ToggleUpgradeFlag)
        .Method("InitHelpTips", &Building::InitHelpTips)
        .Method("ShowHelpTips", &Building::ShowHelpTips)
        .Method("GetHelpTips", &Building::GetHelpTips)
        .Method("CreateCollectEffect", &Building::CreateCollectEffect)
        .Method("ClearCollectEffect", &Building::ClearCollectEffect)
        .Method("AddWidgetModel", &Building::AddWidgetModel)
        .Method("RemoveWidgetModel", &Building::RemoveWidgetModel)
        .Method("RemoveAllWidgetModel", &Building::RemoveAllWidgetModel)
        .Method("AddColorChangeValue",
                static_cast<void (Building::*)(float, const std::string&, bool, float)>(
                    &Building::AddColorChangeValue))
        .Method("AddColorChangeValue",
                static_cast<void (Building::*)(const Engine::Color&, const std::string&)>(
                    &Building::AddColorChangeValue))
        .Method("SetColorChangeTime", &Building::SetColorChangeTime)
        .Method("ResetColor", &Building::ResetColor)
        .Property("IsChangeColor", &Building::IsChangeColor)
        .Method("ChangeAllMaterialsUseOldMainTexture",
                &Building::ChangeAllMaterialsUseOldMainTexture)
        .Method("SetExplodeId", &Building::SetExplodeId)
        .Method("AddBurningEffectId", &Building::AddBurningEffectId)
        .Method("SetExplodeEffectId", &Building::SetExplodeEffectId)
        .Method("SetRuinId", &Building::SetRuinId)
        .Method("RemoveFireEffect", &Building::RemoveFireEffect)
        .Method("OnDead", &Building::OnDead)
        .Method("CreateDieBase", &Building::CreateDieBase)
        .Method("ReleaseDieBase", &Building::ReleaseDieBase)
        .Method("PlayHitScale", &Building::PlayHitScale)
        .Method("HitShakeEffect", &Building::HitShakeEffect)
        .Method("HitScaleEffect", &Building::HitScaleEffect)
        .Method("RemoveHitObject", &Building::RemoveHitObject);

    // Adds just the part's model path. The other calls a script makes on a tower resolve through
    // Building and then Character, so a member added to either of those needs no second binding
    // here.
    LuaClass<ArrowTower>(lua, "Kiv.B3.Base.ArrowTower")
        .Base<Building>()
        .Method("SetPartModelPath", &ArrowTower::SetPartModelPath);

    // Adds no members of its own. The binding still matters, because it gives scripts a type name
    // for bunkers and links it to Building, where the calls are found.
    LuaClass<Bunker>(lua, "Kiv.B3.Base.Bunker").Base<Building>();

    // The display building builds from its own path; the four-value form keeps only the pages.
    LuaClass<DisplayBuilding>(lua, "Kiv.B3.Base.DisplayBuilding")
        .Base<Building>()
        .Method("GetModelGo", &DisplayBuilding::GetModelGo)
        .Method("InitAssetPath",
                [](DisplayBuilding& b, const std::string& path) { b.InitAssetPath(path); })
        .Method("InitAssetPath",
                [](DisplayBuilding& b, const std::string&, int32_t bottom, int32_t shadow,
                   int32_t paint) { b.InitPages(bottom, shadow, paint); });

    // SetLinkActive and IsWallBuilding are also bound on Building; both routes end in the same
    // override. The link page numbers can be reached in two ways that share one pair of fields:
    // after SetLinkBottomDatas(12, 7), GetLinkBottomIndex and the property `_linkBottomIndex` both
    // give 12, and the shadow pair gives 7. Renaming or retyping those public fields therefore
    // touches the property bindings as well as the getters. VisibleLink and GetAllLinks are not
    // bound here; scripts get the visible pieces' corners through GetLinkEdgePos instead.
    LuaClass<WallBuilding>(lua, "Kiv.B3.Base.WallBuilding")
        .Base<Building>()
        .Method("SetLinkActive", &WallBuilding::SetLinkActive)
        .Method("Rotateto", &WallBuilding::Rotateto)
        .Method("IsWallBuilding", &WallBuilding::IsWallBuilding)
        .Method("GetLinkEdgePos", &WallBuilding::GetLinkEdgePos)
        .Method("GetRotateBottomsEdgePos", &WallBuilding::GetRotateBottomsEdgePos)
        .Method("InitLinkObstacle", &WallBuilding::InitLinkObstacle)
        .Method("SetCastShadow", &WallBuilding::SetCastShadow)
        .Method("ChangeMaterialsUseOldMainTexture", &WallBuilding::ChangeMaterialsUseOldMainTexture)
        .Method("SetLinkBottomDatas", &WallBuilding::SetLinkBottomDatas)
        .Method("GetLinkBottomIndex", &WallBuilding::GetLinkBottomIndex)
        .Method("GetLinkBottomShadowIndex", &WallBuilding::GetLinkBottomShadowIndex)
        .Method("SetLinkShadowState", &WallBuilding::SetLinkShadowState)
        .Method("GetLinkShadowState", &WallBuilding::GetLinkShadowState)
        .Property("_linkBottomIndex", &WallBuilding::_linkBottomIndex)
        .Property("_linkBottomShadowIndex", &WallBuilding::_linkBottomShadowIndex);
}
