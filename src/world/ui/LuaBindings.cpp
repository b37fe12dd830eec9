// The Lua face of the world-anchored UI: followers and the progress tips Lua places itself.
#include "engine/lua/LuaClass.h"
#include "engine/render/Camera.h"
#include "world/ui/ObjectProgressTips.h"
#include "world/ui/UIFollowTarget.h"
#include "world/ui/UIFollowUI.h"

// Properties with a setter run code, while the others write the field directly. Assigning
// targetTran starts the follower but assigning a camera only stores it, so a script sets both
// cameras first; otherwise the follower switches itself off, and a later camera assignment does
// not wake it.
KIV_LUA_BINDINGS(world_ui) {
    using Engine::LuaClass;
    using Kiv::UIFollowTarget;
    using Kiv::UIFollowUI;

    // Calling this again after the static registration is harmless, since call_once lets the body
    // run a single time.
    UIFollowTarget::RegisterType();
    // A value written to isUpdateScale does not last while alwayInScreen is on: each placement
    // sets it anew from whether the element is pinned to an edge.
    LuaClass<UIFollowTarget>(lua, "Kiv.UIFollowTarget")
        .Base<Engine::Behaviour>()
        .Property("targetTran", &UIFollowTarget::targetTran, &UIFollowTarget::set_targetTran)
        .Property("gameCamera", &UIFollowTarget::gameCamera, &UIFollowTarget::set_gameCamera)
        .Property("uiCamera", &UIFollowTarget::uiCamera, &UIFollowTarget::set_uiCamera)
        .Property("dist", &UIFollowTarget::_dist)
        .Property("wPercent", &UIFollowTarget::_w_percent)
        .Property("hPercent", &UIFollowTarget::_h_percent)
        .Property("isUpdateScale", &UIFollowTarget::_isUpdateScale)
        .Property("alwayInScreen", &UIFollowTarget::alwayInScreen)
        .Property("followOffset", &UIFollowTarget::followOffset)
        .Method("SetBgObj", &UIFollowTarget::SetBgObj)
        .Method("SetArrow", &UIFollowTarget::SetArrow)
        .Method("SetTextObj", &UIFollowTarget::SetTextObj)
        .Method("SetIcon", &UIFollowTarget::SetIcon)
        .Method("SetOnTopPos", &UIFollowTarget::SetOnTopPos)
        .Method("SetPivot", &UIFollowTarget::SetPivot)
        .Method("SetBoundScale", &UIFollowTarget::SetBoundScale)
        .Method("SetChildsVisible", &UIFollowTarget::SetChildsVisible);

    UIFollowUI::RegisterType();
    LuaClass<UIFollowUI>(lua, "Kiv.UIFollowUI")
        .Base<Engine::Behaviour>()
        .Method("SetFollowUi", &UIFollowUI::SetFollowUi)
        .Method("SetOffset", &UIFollowUI::SetOffset);

    using Kiv::ObjectProgressTips;
    // A script calls Init first, as the bar and its follower exist only after it, then
    // SetCanvasAndCamera, then SetTargetTransform. SetWorkingInfo has to be repeated for the bar
    // to move.
    ObjectProgressTips::RegisterType();
    LuaClass<ObjectProgressTips>(lua, "Kiv.ObjectProgressTips")
        .Base<Engine::Behaviour>()
        .Method("Init", &ObjectProgressTips::Init)
        .Method("SetCanvasAndCamera", &ObjectProgressTips::SetCanvasAndCamera)
        .Method("SetTargetTransform", &ObjectProgressTips::SetTargetTransform)
        .Method("SetWorkingInfo", &ObjectProgressTips::SetWorkingInfo)
        .Method("SetShow", &ObjectProgressTips::SetShow);
}
