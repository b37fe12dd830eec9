// The Lua face of the input and rendering helpers: collider buttons (also through
// Util.SetColliderButtonDelegate), the quality switch of models, the camera controllers, the
// camera components, the model and screen effects and the environment meshes.
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/PointerEventData.h"
#include "view/CamCtrlBase.h"
#include "view/CamEventCaller.h"
#include "view/CameraMove.h"
#include "view/CameraMoveAnimate.h"
#include "view/CameraParamFollow.h"
#include "view/FogController.h"
#include "view/GaussianBlur.h"
#include "view/GaussianBlurEx.h"
#include "view/GravityCamera2.h"
#include "view/RenderTextureCheck.h"
#include "view/ScenePostEffect.h"
#include "view/SceneGrid.h"
#include "view/TransparentObject.h"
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
    // An invalid LuaFunction becomes an empty delegate instead of a wrapper around nothing. Code
    // that tests a callback before calling it, as MainCamControl::_MoveCamera does with
    // moveCallback, then sees it as unset, so handing over an invalid function clears a callback.
    if (!fn.IsValid()) return nullptr;
    // The parameter is taken by value, so the move gives away this function's own copy. Callers
    // that pass fn without std::move keep theirs.
    return Engine::LuaSpreadArgs(std::move(fn));
}

// Builds the getter and setter of one ColliderButton callback as a pair. The member pointer is a
// template argument, not a captured variable, so both lambdas are stateless and each field gets
// its own instantiation.
template <Util::VoidDelegateXArgs ColliderButton::*Field>
auto CallbackProperty() {
    // The getter's deduced return type is no reference, so it hands out a copy of the delegate.
    // The setter assigns through Spread: a new function replaces the old one and is not added to
    // it, and an invalid one leaves the field empty.
    return std::make_pair([](const ColliderButton& b) { return b.*Field; },
                          [](ColliderButton& b, Engine::LuaFunction fn) { b.*Field = Spread(fn); });
}

// Registers the camera controllers and the factor objects that tune them. CamCtrlBase is
// registered ahead of the classes that name it in Base, and MainCamControl ahead of
// LegionCamControl; keep that order when adding a controller. Unlike the components further down,
// these types bind constructors, so a script creates them itself, the controllers from a camera.
void BindCameras(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using Kiv::CamCtrlBase;
    using Kiv::MainCamControl;
    using Kiv::MainCamFactor;

    // Each property is a bare member pointer, so no code here checks a value written from Lua, and
    // a controller holding the same object uses it from its next step. The names ending in ForMinY
    // and ForMaxY are values at the two ends of the height band, with MainCamControl::Blend
    // interpolating between them. With minY 10, maxY 30, minXForMinY -5 and minXForMaxY -15, a
    // camera at height 20 has its lower x limit at -10.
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

    // SetMainData has to come before InitCamera, which returns without touching the camera while
    // no factors are set. SetOnMoveCallback needs a lambda because the C++ method takes a
    // delegate, and an invalid function there has the same effect as ClearMoveCallback. The two
    // auto-move setters differ: SetCameraAutoMove also prepares or resets the inertia values,
    // while SetIsCameraAutoMove changes the flag alone.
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
    // A separate type from MainCamFactor, although some property names are the same, such as
    // moveFactor and autoMoveFactor1. It has single minX, maxX, minZ and maxZ limits and one
    // fieldOfView, where MainCamFactor has a value for each end of its height band.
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

    // The base is CamCtrlBase, not MainCamControl, so InitCamera, GetFactors and DragCamera are
    // bound again here for this class. cameraCom has a getter and no setter, and the getter
    // returns the raw pointer, so Lua reads the camera without sharing its ownership through this
    // property. The Lua name transTargetFidldOfView repeats the spelling of the C++ field, and
    // scripts have to use it exactly so.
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
    // Both ancestors are named, although MainCamControl itself derives from CamCtrlBase.
    // DragCamera is registered twice under one name, once with two Vector2 arguments and once with
    // a single Vector3. The lambdas are needed because a plain &LegionCamControl::DragCamera would
    // not say which overload is meant.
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

// Registers camera types that derive from Engine::Behaviour. No constructors are bound, so these
// bindings give a script no way to create one directly; it works with instances it obtains
// elsewhere, for CamEventCaller through the static Get.
void BindCameraComponents(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using Kiv::CameraMove;
    // SetTargetCamera has two forms, one taking a camera and one taking an explicit position,
    // rotation and field of view. The lambdas select the C++ overload and the argument count tells
    // the two apart. The property name duation follows the C++ field, so a script that writes
    // another spelling does not reach it.
    LuaClass<CameraMove>(lua, "Kiv.CameraMove")
        .Base<Engine::Behaviour>()
        .Method("Init", &CameraMove::Init)
        .Method("StartMove", &CameraMove::StartMove)
        .Method("SetTargetCamera", [](CameraMove& m, Engine::Camera* c) { m.SetTargetCamera(c); })
        .Method("SetTargetCamera",
                [](CameraMove& m, const Engine::Vector3& p, const Engine::Quaternion& r,
                   float fov) { m.SetTargetCamera(p, r, fov); })
        .Property("duation", &CameraMove::duation)
        .Property("finished", &CameraMove::finished)
        .Property("fromCamera", &CameraMove::fromCamera)
        .Property("toCamera", &CameraMove::toCamera)
        .Property("isReset", &CameraMove::isReset);

    using Kiv::CameraMoveAnimate;
    // The target position, rotation and field of view are separate properties, while StartAnimate
    // and the end callback are methods, so a script can fill in the targets and the callback
    // before it starts the animation.
    LuaClass<CameraMoveAnimate>(lua, "Kiv.CameraMoveAnimate")
        .Base<Engine::Behaviour>()
        .Method("StartAnimate", &CameraMoveAnimate::StartAnimate)
        .Method("SetAnimateEndBack",
                [](CameraMoveAnimate& a, Engine::LuaFunction fn) {
                    // An invalid function arrives as an empty delegate. fn is not used again after
                    // this, so it is moved instead of copied.
                    a.SetAnimateEndBack(Spread(std::move(fn)));
                })
        .Property("IsStartAnimate", &CameraMoveAnimate::IsStartAnimate)
        .Property("targetPosition", &CameraMoveAnimate::targetPosition)
        .Property("targetRot", &CameraMoveAnimate::targetRot)
        .Property("targetFieldOfView", &CameraMoveAnimate::targetFieldOfView);

    using Kiv::CamEventCaller;
    // The two delegates are written out by hand because CallbackProperty accepts only members of
    // ColliderButton. They behave the same way: reading copies the delegate, and writing wraps the
    // Lua function with Spread.
    LuaClass<CamEventCaller>(lua, "Kiv.CamEventCaller")
        .Base<Engine::Behaviour>()
        .StaticMethod("Get", &CamEventCaller::Get)
        .Method("CallCamShake", &CamEventCaller::CallCamShake)
        .Method("CallCamShakeByBuilding", &CamEventCaller::CallCamShakeByBuilding)
        .Property(
            "shakeMethod", [](const CamEventCaller& c) { return c.shakeMethod; },
            [](CamEventCaller& c, Engine::LuaFunction fn) { c.shakeMethod = Spread(fn); })
        .Property(
            "shakeByBuildingMethod",
            [](const CamEventCaller& c) { return c.shakeByBuildingMethod; },
            [](CamEventCaller& c, Engine::LuaFunction fn) {
                // Assignment replaces the previous handler, so two scripts that both set it do not
                // both get called; the last one wins.
                c.shakeByBuildingMethod = Spread(fn);
            });

    // m_camera is the one member bound here; everything else a script can use on it comes through
    // Behaviour.
    LuaClass<Kiv::CameraParamFollow>(lua, "Kiv.CameraParamFollow")
        .Base<Engine::Behaviour>()
        .Property("m_camera", &Kiv::CameraParamFollow::m_camera);
    // Binds no members of its own, so Lua can name and hold the component but sees only what
    // Behaviour offers.
    LuaClass<Kiv::GravityCamera2>(lua, "Kiv.GravityCamera2").Base<Engine::Behaviour>();
}

// Registers the model and screen effects. They all have Behaviour as their base, and most of their
// settings are bound as direct member pointers, so a write from Lua lands in the component with no
// further call made here.
void BindEffects(Engine::LuaState& lua) {
    using Engine::LuaClass;
    using Kiv::TransparentObject;
    // The method name reset starts with a small letter, unlike Play and IsPlaying, and
    // NotchangeMat keeps the spelling of its C++ member. Lua names are case-sensitive, so scripts
    // must match both.
    LuaClass<TransparentObject>(lua, "Kiv.TransparentObject")
        .Base<Engine::Behaviour>()
        .Method("Play",
                [](TransparentObject& t, std::optional<Engine::LuaFunction> fn) {
                    // The callback may be left out. Both a missing argument and an invalid
                    // function reach Play as an empty delegate, the first through the nullptr
                    // branch and the second through Spread.
                    t.Play(fn ? Spread(std::move(*fn)) : nullptr);
                })
        .Method("IsPlaying", &TransparentObject::IsPlaying)
        .Method("reset", &TransparentObject::reset)
        .Property("m_AniCurve", &TransparentObject::m_AniCurve)
        .Property("targetTransform", &TransparentObject::targetTransform)
        .Property("NotchangeMat", &TransparentObject::NotchangeMat);

    using Kiv::GaussianBlur;
    // material has only a getter, so Lua cannot assign it. Each read runs material() on the
    // component, and the lambda takes a non-const reference for that call, whereas shader and the
    // numeric settings are plain members that can be written.
    LuaClass<GaussianBlur>(lua, "Kiv.GaussianBlur")
        .Base<Engine::Behaviour>()
        .Property("shader", &GaussianBlur::shader)
        .Property("material", [](GaussianBlur& b) { return b.material(); })
        .Property("iterations", &GaussianBlur::iterations)
        .Property("blurSpread", &GaussianBlur::blurSpread)
        .Property("downSample", &GaussianBlur::downSample);
    using Kiv::GaussianBlurEx;
    // Registered on Behaviour and not on GaussianBlur, so the properties they have in common are
    // bound again here, followed by scale and offset. A change to the shared names has to be made
    // in both registrations.
    LuaClass<GaussianBlurEx>(lua, "Kiv.GaussianBlurEx")
        .Base<Engine::Behaviour>()
        .Property("shader", &GaussianBlurEx::shader)
        .Property("material", [](GaussianBlurEx& b) { return b.material(); })
        .Property("iterations", &GaussianBlurEx::iterations)
        .Property("blurSpread", &GaussianBlurEx::blurSpread)
        .Property("downSample", &GaussianBlurEx::downSample)
        .Property("scale", &GaussianBlurEx::scale)
        .Property("offset", &GaussianBlurEx::offset);

    using Kiv::ScenePostEffect;
    // Writing one of these properties stores the value and nothing more as far as the binding
    // goes. CheckResources is a separate method that a script calls itself, for instance after
    // giving the component another scenePostShader.
    LuaClass<ScenePostEffect>(lua, "Kiv.ScenePostEffect")
        .Base<Engine::Behaviour>()
        .Method("CheckResources", &ScenePostEffect::CheckResources)
        .Property("hsbOn", &ScenePostEffect::hsbOn)
        .Property("hue", &ScenePostEffect::hue)
        .Property("saturation", &ScenePostEffect::saturation)
        .Property("brightness", &ScenePostEffect::brightness)
        .Property("contrast", &ScenePostEffect::contrast)
        .Property("screenMask", &ScenePostEffect::screenMask)
        .Property("tintColor", &ScenePostEffect::tintColor)
        .Property("intensity", &ScenePostEffect::intensity)
        .Property("scenePostShader", &ScenePostEffect::scenePostShader);

    // The only bound member is the setter of the creation callback. There is no getter, so a
    // script that needs its function again has to keep it.
    LuaClass<Kiv::RenderTextureCheck>(lua, "Kiv.RenderTextureCheck")
        .Base<Engine::Behaviour>()
        .Method("SetCreateCallback", [](Kiv::RenderTextureCheck& c, Engine::LuaFunction fn) {
            // Goes through Spread like the other callbacks, so an invalid function sets an empty
            // delegate.
            c.SetCreateCallback(Spread(std::move(fn)));
        });

    // Lua can ask for the mesh to be built, but none of the grid's settings are exposed here.
    LuaClass<Kiv::SceneGrid>(lua, "Kiv.SceneGrid")
        .Base<Engine::Behaviour>()
        .Method("BuildMesh", &Kiv::SceneGrid::BuildMesh);
    // isEnable is a property of FogController itself, separate from whatever enabled state
    // Behaviour offers.
    LuaClass<Kiv::FogController>(lua, "Kiv.FogController")
        .Base<Engine::Behaviour>()
        .Property("isEnable", &Kiv::FogController::isEnable);
}

}  // namespace

// The macro supplies the lua parameter used in the body. The helper functions register the cameras
// and effects first; the buttons, Util, the quality switch and the mesh types follow here. A new
// type has to be added in one of these functions to be visible to scripts.
KIV_LUA_BINDINGS(view) {
    BindCameras(lua);
    BindCameraComponents(lua);
    BindEffects(lua);
    using Engine::LuaClass;
    using Engine::PointerEventData;
    // The pair is kept in a local variable because Property takes the getter and the setter as two
    // separate arguments.
    auto click = CallbackProperty<&ColliderButton::onClick>();
    auto down = CallbackProperty<&ColliderButton::onPointerDown>();
    auto up = CallbackProperty<&ColliderButton::onPointerUp>();
    // Besides the three callbacks, the pointer handlers themselves are bound, so a script can feed
    // a button an event as the input system would. Each handler lambda receives its
    // PointerEventData by value and passes on that named local object, which therefore lives until
    // the handler has returned.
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

    // Registered as plain Util, without the Kiv prefix of its neighbours, so scripts write
    // Util.SetColliderButtonDelegate. The work is done by the static function of the same name on
    // ColliderButton.
    LuaClass<Util>(lua, "Util")
        .StaticMethod("SetColliderButtonDelegate",
                      [](Engine::GameObject* go, Engine::LuaFunction fn, int type) {
                          // An invalid function is passed on as an empty delegate, and type goes
                          // through unchecked as a plain integer, so its meaning rests entirely
                          // with ColliderButton.
                          ColliderButton::SetColliderButtonDelegate(go, Spread(fn), type);
                      });

    // _isHight is both the C++ member and the Lua name. It can be written directly as well as
    // through SetQuality, and a direct write does not call SetQuality.
    LuaClass<Kiv::ObjectQuality>(lua, "Kiv.ObjectQuality")
        .Base<Engine::Behaviour>()
        .Property("_isHight", &Kiv::ObjectQuality::_isHight)
        .Method("SetQuality", &Kiv::ObjectQuality::SetQuality);

    // No members (Lua only holds them as ioo.inputManager and ioo.batchManager), but their handles
    // carry their class, and the programs link the types the start-up adds by name.
    LuaClass<Kiv::InputManager>(lua, "Kiv.InputManager").Base<Engine::Behaviour>();
    LuaClass<Kiv::MeshBatchManager>(lua, "Kiv.MeshBatchManager").Base<Engine::Behaviour>();

    // Only the speed of the colour change is open to scripts.
    LuaClass<Kiv::SelectObject>(lua, "Kiv.SelectObject")
        .Base<Engine::Behaviour>()
        .Property("colorSpeed", &Kiv::SelectObject::colorSpeed);

    using Kiv::CombineMesh;
    using GoPtr = std::shared_ptr<Engine::GameObject>;
    // Used purely through static functions: neither a base nor a constructor is bound, and the
    // functions work on game objects passed in. Create exists in two forms that differ in argument
    // order as well as count: three strings, position and rotation make five arguments, while
    // position, rotation and five strings make seven.
    LuaClass<CombineMesh>(lua, "Kiv.CombineMesh")
        .StaticMethod("Create",
                      [](const std::string& p1, const std::string& p2, const std::string& p3,
                         const Engine::Vector3& pos, const Engine::Quaternion& rot) {
                          // The lambda fixes which Create overload is called; the object it
                          // returns goes straight back to Lua.
                          return CombineMesh::Create(p1, p2, p3, pos, rot);
                      })
        .StaticMethod(
            "Create",
            [](const Engine::Vector3& pos, const Engine::Quaternion& rot, const std::string& p1,
               const std::string& p2, const std::string& p3, const std::string& p4,
               const std::string& p5) { return CombineMesh::Create(pos, rot, p1, p2, p3, p4, p5); })
        .StaticMethod("ChangeMesh", &CombineMesh::ChangeMesh)
        .StaticMethod("Destroy", [](const GoPtr& go) { CombineMesh::Destroy(go); })
        .StaticMethod("GetBodyMaterials", &CombineMesh::GetBodyMaterials)
        .StaticMethod("GetBodyMaterial", &CombineMesh::GetBodyMaterial)
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, const std::string& path) {
                          // In this form the third argument is a string path. Both forms take
                          // three arguments, so only the type of the last one separates them.
                          return CombineMesh::ChangeIndexMaterial(go, i, path);
                      })
        .StaticMethod("ChangeIndexMaterial",
                      [](Engine::GameObject* go, int i, std::shared_ptr<Engine::Material> m) {
                          // In this form the caller already has the material. The shared pointer
                          // is moved on, so the lambda keeps no extra reference while the call
                          // runs.
                          return CombineMesh::ChangeIndexMaterial(go, i, std::move(m));
                      })
        .StaticMethod("ChangeCombineMeshMaterialProperty",
                      &CombineMesh::ChangeCombineMeshMaterialProperty)
        .StaticMethod("ResetRecircleCount", &CombineMesh::ResetRecircleCount);
}
