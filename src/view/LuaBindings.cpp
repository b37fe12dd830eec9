// The Lua face of the input and rendering helpers: collider buttons (also through
// Util.SetColliderButtonDelegate), the quality switch of models and the camera controllers.
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/PointerEventData.h"
#include "view/CamCtrlBase.h"
#include "view/ColliderButton.h"
#include "view/CombineMesh.h"
#include "view/ExploreCamControl.h"
#include "view/ExploreCamFactor.h"
#include "view/InputManager.h"
#include "view/LegionCamControl.h"
#include "view/MainCamControl.h"
#include "view/MainCamFactor.h"
#include "view/MeshBatchManager.h"
#include "view/ObjectQuality.h"
#include "view/SelectObject.h"

namespace {

using Kiv::ColliderButton;
using Kiv::Util;

// Lua functions become callbacks that spread the object array into arguments.
Util::VoidDelegateXArgs Spread(Engine::LuaFunction fn) {
    if (!fn.IsValid()) return nullptr;
    return Engine::LuaSpreadArgs(std::move(fn));
}

template <Util::VoidDelegateXArgs ColliderButton::*Field>
auto CallbackProperty() {
    return std::make_pair([](const ColliderButton& b) { return b.*Field; },
                          [](ColliderButton& b, Engine::LuaFunction fn) { b.*Field = Spread(fn); });
}

void BindCameras(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using Kiv::CamCtrlBase;
    using Kiv::MainCamControl;
    using Kiv::MainCamFactor;

    LuaClass<MainCamFactor>(lua, "Kiv.MainCamFactor")
        .Constructor<>()
        .Property("mainPos", &MainCamFactor::mainPos)
        .Property("mainAnimId", &MainCamFactor::mainAnimId)
        .Property("mainAgainAnimId", &MainCamFactor::mainAgainAnimId)
        .Property("battlePos", &MainCamFactor::battlePos)
        .Property("battleAnimId", &MainCamFactor::battleAnimId)
        .Property("minY", &MainCamFactor::minY)
        .Property("maxY", &MainCamFactor::maxY)
        .Property("rotateX", &MainCamFactor::rotateX)
        .Property("rotateY", &MainCamFactor::rotateY)
        .Property("bounceZoomYForMinY", &MainCamFactor::bounceZoomYForMinY)
        .Property("bounceZoomYForMaxY", &MainCamFactor::bounceZoomYForMaxY)
        .Property("dragMinSensitivity", &MainCamFactor::dragMinSensitivity)
        .Property("dragMaxSensitivity", &MainCamFactor::dragMaxSensitivity)
        .Property("minXForMinY", &MainCamFactor::minXForMinY)
        .Property("maxXForMinY", &MainCamFactor::maxXForMinY)
        .Property("minZForMinY", &MainCamFactor::minZForMinY)
        .Property("maxZForMinY", &MainCamFactor::maxZForMinY)
        .Property("minXForMaxY", &MainCamFactor::minXForMaxY)
        .Property("maxXForMaxY", &MainCamFactor::maxXForMaxY)
        .Property("minZForMaxY", &MainCamFactor::minZForMaxY)
        .Property("maxZForMaxY", &MainCamFactor::maxZForMaxY)
        .Property("autoZoomFactor1", &MainCamFactor::autoZoomFactor1)
        .Property("autoZoomFactor2", &MainCamFactor::autoZoomFactor2)
        .Property("autoMoveFactor1", &MainCamFactor::autoMoveFactor1)
        .Property("autoMoveFactor2", &MainCamFactor::autoMoveFactor2)
        .Property("bounceZoomFactor", &MainCamFactor::bounceZoomFactor)
        .Property("moveFactor", &MainCamFactor::moveFactor)
        .Property("zoomFactor", &MainCamFactor::zoomFactor)
        .Property("fieldOfViewForMinY", &MainCamFactor::fieldOfViewForMinY)
        .Property("fieldOfViewForMaxY", &MainCamFactor::fieldOfViewForMaxY)
        .Property("dragSmooth", &MainCamFactor::dragSmooth)
        .Property("autoMoveThreshold", &MainCamFactor::autoMoveThreshold)
        .Property("deltaThreshold", &MainCamFactor::deltaThreshold)
        .Property("orthographicSize", &MainCamFactor::orthographicSize)
        .Property("orthographicMapWidth", &MainCamFactor::orthographicMapWidth)
        .Property("orthographicMapHeight", &MainCamFactor::orthographicMapHeight)
        .Property("minOrthographicSize", &MainCamFactor::minOrthographicSize)
        .Property("maxOrthographicSize", &MainCamFactor::maxOrthographicSize);

    // The gesture-object handlers take the recognizers' C++ events and are not bound.
    LuaClass<CamCtrlBase>(lua, "Kiv.CamCtrlBase")
        .Constructor<Engine::Camera*>()
        .Method("SetPlayer", &CamCtrlBase::SetPlayer)
        .Method("SetHashtable",
                [](CamCtrlBase& c, Engine::LuaTable t) { c.SetHashtable(std::any(std::move(t))); })
        .Method("SetDataByHashtable",
                [](CamCtrlBase& c, Engine::LuaTable t) { c.SetDataByHashtable(std::any(t)); })
        .Method("Update", &CamCtrlBase::Update)
        .Method("FixedUpdate", &CamCtrlBase::FixedUpdate)
        .Method("Tap", &CamCtrlBase::Tap)
        .Method("Pinch", &CamCtrlBase::Pinch)
        .Method("OnFirstFingerDrag", &CamCtrlBase::OnFirstFingerDrag)
        .Method("SetTargetAndStartMove", &CamCtrlBase::SetTargetAndStartMove)
        .Method("EnableUpdataAutoCamera", &CamCtrlBase::EnableUpdataAutoCamera);

    LuaClass<MainCamControl>(lua, "Kiv.MainCamControl")
        .Base<CamCtrlBase>()
        .Constructor<Engine::Camera*>()
        .Method("InitCamera", &MainCamControl::InitCamera)
        .Method("SetMainData", &MainCamControl::SetMainData)
        .Method("GetFactors", &MainCamControl::GetFactors)
        .Method("DragCamera", &MainCamControl::DragCamera)
        .Method("UpdateCamera", &MainCamControl::UpdateCamera)
        .Method("SetOnMoveCallback",
                [](MainCamControl& c, Engine::LuaFunction fn) { c.SetOnMoveCallback(Spread(fn)); })
        .Method("ClearMoveCallback", &MainCamControl::ClearMoveCallback)
        .Method("SetDebugDrag", &MainCamControl::SetDebugDrag)
        .Method("SetCameraAutoMove", &MainCamControl::SetCameraAutoMove)
        .Method("SetIsCameraAutoMove", &MainCamControl::SetIsCameraAutoMove)
        .Method("GetIsCameraAutoMove", &MainCamControl::GetIsCameraAutoMove)
        .Method("SetIsCameraZoomable", &MainCamControl::SetIsCameraZoomable)
        .Method("SetMovableCamera", &MainCamControl::SetMovableCamera)
        .Method("EnableCamMovement", &MainCamControl::EnableCamMovement);

    using Kiv::ExploreCamControl;
    using Kiv::ExploreCamFactor;
    LuaClass<ExploreCamFactor>(lua, "Kiv.ExploreCamFactor")
        .Constructor<>()
        .Property("defaultRotX", &ExploreCamFactor::defaultRotX)
        .Property("defaultRotY", &ExploreCamFactor::defaultRotY)
        .Property("defaultRotZ", &ExploreCamFactor::defaultRotZ)
        .Property("defaultX", &ExploreCamFactor::defaultX)
        .Property("distance", &ExploreCamFactor::distance)
        .Property("dragSensitivity", &ExploreCamFactor::dragSensitivity)
        .Property("moveFactor", &ExploreCamFactor::moveFactor)
        .Property("autoMoveFactor1", &ExploreCamFactor::autoMoveFactor1)
        .Property("autoMoveFactor2", &ExploreCamFactor::autoMoveFactor2)
        .Property("smoothTime", &ExploreCamFactor::smoothTime)
        .Property("minX", &ExploreCamFactor::minX)
        .Property("maxX", &ExploreCamFactor::maxX)
        .Property("minZ", &ExploreCamFactor::minZ)
        .Property("maxZ", &ExploreCamFactor::maxZ)
        .Property("fieldOfView", &ExploreCamFactor::fieldOfView);

    LuaClass<ExploreCamControl>(lua, "Kiv.ExploreCamControl")
        .Base<CamCtrlBase>()
        .Constructor<Engine::Camera*>()
        .Method("InitCamera", &ExploreCamControl::InitCamera)
        .Method("SetExploreData", &ExploreCamControl::SetExploreData)
        .Method("GetFactors", &ExploreCamControl::GetFactors)
        .Method("DragCamera", &ExploreCamControl::DragCamera)
        .Method("CameraFollowTarget", &ExploreCamControl::CameraFollowTarget)
        .Method("CameraMoveToTargetPos", &ExploreCamControl::CameraMoveToTargetPos)
        .Method("CameraJumpToObject", &ExploreCamControl::CameraJumpToObject)
        .Method("EnableCamFollowTarget", &ExploreCamControl::EnableCamFollowTarget)
        .Method("EnableDrag", &ExploreCamControl::EnableDrag)
        .Method("EnableDragCam", &ExploreCamControl::EnableDragCam)
        .Method("SetCameraFollow", &ExploreCamControl::SetCameraFollow)
        .Method("SetCameraTransTarget", &ExploreCamControl::SetCameraTransTarget)
        .Method("SetIsTransCamToTarget", &ExploreCamControl::SetIsTransCamToTarget)
        .Method("GetIsTransCamToTarget", &ExploreCamControl::GetIsTransCamToTarget)
        .Method("UpdateCameraTransToTarget", &ExploreCamControl::UpdateCameraTransToTarget)
        .Method("SetTransCamPosStart", &ExploreCamControl::SetTransCamPosStart)
        .Method("SetTargetPosAndStartMove", &ExploreCamControl::SetTargetPosAndStartMove)
        .Method("SetPlayerDefaultRot", &ExploreCamControl::SetPlayerDefaultRot)
        .Method("UpdateDisCamToTarget", &ExploreCamControl::UpdateDisCamToTarget)
        .Method("SetFactorSmoothTime", &ExploreCamControl::SetFactorSmoothTime)
        .Method("RestoreFactorSmoothTime", &ExploreCamControl::RestoreFactorSmoothTime)
        .Property("transTargetFidldOfView", &ExploreCamControl::transTargetFidldOfView)
        .Property("transStartFieldOfView", &ExploreCamControl::transStartFieldOfView)
        .Property("cameraCom", [](const ExploreCamControl& c) { return c.cameraCom.get(); });

    using Kiv::LegionCamControl;
    using V2 = Engine::Vector2;
    LuaClass<LegionCamControl>(lua, "Kiv.LegionCamControl")
        .Base<MainCamControl>()
        .Base<CamCtrlBase>()
        .Constructor<Engine::Camera*>()
        .Method("DragCameraBegin", &LegionCamControl::DragCameraBegin)
        .Method("DragCamera",
                [](LegionCamControl& c, const V2& t, const V2& m) { c.DragCamera(t, m); })
        .Method("DragCamera",
                [](LegionCamControl& c, const Engine::Vector3& m) { c.DragCamera(m); })
        .Method("DragCameraEnd", &LegionCamControl::DragCameraEnd);
}

}  // namespace

KIV_LUA_BINDINGS(view) {
    BindCameras(lua);
    using Engine::LuaClass;
    using Engine::PointerEventData;
    auto click = CallbackProperty<&ColliderButton::onClick>();
    auto down = CallbackProperty<&ColliderButton::onPointerDown>();
    auto up = CallbackProperty<&ColliderButton::onPointerUp>();
    LuaClass<ColliderButton>(lua, "Kiv.ColliderButton")
        .Base<Engine::Behaviour>()
        .Property("onClick", click.first, click.second)
        .Property("onPointerDown", down.first, down.second)
        .Property("onPointerUp", up.first, up.second)
        .Property("isPointerInternally", &ColliderButton::isPointerInternally)
        .Method("IsRaycastLocationValid", &ColliderButton::IsRaycastLocationValid)
        .Method("OnPointerEnter",
                [](ColliderButton& b, PointerEventData e) { b.OnPointerEnter(e); })
        .Method("OnPointerExit", [](ColliderButton& b, PointerEventData e) { b.OnPointerExit(e); })
        .Method("OnPointerDown", [](ColliderButton& b, PointerEventData e) { b.OnPointerDown(e); })
        .Method("OnPointerUp", [](ColliderButton& b, PointerEventData e) { b.OnPointerUp(e); })
        .Method("OnPointerClick",
                [](ColliderButton& b, PointerEventData e) { b.OnPointerClick(e); });

    LuaClass<Util>(lua, "Util")
        .StaticMethod("SetColliderButtonDelegate",
                      [](Engine::GameObject* go, Engine::LuaFunction fn, int type) {
                          ColliderButton::SetColliderButtonDelegate(go, Spread(fn), type);
                      });

    LuaClass<Kiv::ObjectQuality>(lua, "Kiv.ObjectQuality")
        .Base<Engine::Behaviour>()
        .Property("_isHight", &Kiv::ObjectQuality::_isHight)
        .Method("SetQuality", &Kiv::ObjectQuality::SetQuality);

    // No members (Lua only holds them as ioo.inputManager and ioo.batchManager), but their handles
    // carry their class, and the programs link the types the start-up adds by name.
    LuaClass<Kiv::InputManager>(lua, "Kiv.InputManager").Base<Engine::Behaviour>();
    LuaClass<Kiv::MeshBatchManager>(lua, "Kiv.MeshBatchManager").Base<Engine::Behaviour>();

    LuaClass<Kiv::SelectObject>(lua, "Kiv.SelectObject")
        .Base<Engine::Behaviour>()
        .Property("colorSpeed", &Kiv::SelectObject::colorSpeed);

    using Kiv::CombineMesh;
    using GoPtr = std::shared_ptr<Engine::GameObject>;
    LuaClass<CombineMesh>(lua, "Kiv.CombineMesh")
        .StaticMethod("Create", &CombineMesh::Create)
        .StaticMethod("Destroy", [](const GoPtr& go) { CombineMesh::Destroy(go); })
        .StaticMethod("GetBodyMaterials", &CombineMesh::GetBodyMaterials)
        .StaticMethod("GetBodyMaterial", &CombineMesh::GetBodyMaterial)
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, const std::string& path) {
                          return CombineMesh::ChangeIndexMaterial(go, i, path);
                      })
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, std::shared_ptr<Engine::Material> m) {
                          return CombineMesh::ChangeIndexMaterial(go, i, std::move(m));
                      })
        .StaticMethod("ChangeCombineMeshMaterialProperty",
                      &CombineMesh::ChangeCombineMeshMaterialProperty)
        .StaticMethod("ResetRecircleCount", &CombineMesh::ResetRecircleCount);
}
