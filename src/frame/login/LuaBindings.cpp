// The Lua face of the login screen: the login view, the progress bar and the dissolve mask.
#include <optional>

#include "engine/lua/LuaClass.h"
#include "frame/login/LoginCameAjustment.h"
#include "frame/login/LoginView.h"
#include "frame/login/PnlAnnouncementCs.h"
#include "frame/login/PnlQuitGameCs.h"
#include "frame/login/ProcessBarView.h"
#include "frame/login/StoryMaskControllor.h"
#include "frame/lua/LuaHelper.h"

// Opens the login screen's components to scripts. LoginView, ProcessBarView and
// StoryMaskControllor are entered in the engine's type registry and then given a Lua class with
// the methods scripts may call. The announcement panel, the quit panel and the camera adjustment
// are registered here without a Lua class. Scripts reach the view through Find and the bar through
// Instance.
KIV_LUA_BINDINGS(frame_login) {
    using Engine::LuaClass;
    using Kiv::LoginView;
    using Kiv::ProcessBarView;
    LoginView::RegisterType();
    // The two panels may already be registered by their own static initialisers; a second call
    // changes nothing, because each guards its work with a once flag.
    Kiv::PnlAnnouncementCs::RegisterType();
    Kiv::PnlQuitGameCs::RegisterType();
    LuaClass<LoginView>(lua, "Kiv.LoginView")
        .Base<Engine::Behaviour>()
        .Method("SetLoginProcess", &LoginView::SetLoginProcess)
        .Method("SetVersionTip", &LoginView::SetVersionTip)
        .Method("SetWarningTip", &LoginView::SetWarningTip)
        .Method("IsBtnRepairShow", &LoginView::IsBtnRepairShow)
        .Method("AddBtnElectonicTagAction", &LoginView::AddBtnElectonicTagAction)
        .Method("LoadPictures", &LoginView::LoadPictures)
        .Property("lastClickTime", &LoginView::lastClickTime)
        .StaticMethod("Find", [] { return LoginView::Find(); });

    ProcessBarView::RegisterType();
    // Instance is bound as a function rather than a stored pointer, so the bar is looked up when
    // asked for and a destroyed one is not handed out.
    LuaClass<ProcessBarView>(lua, "Kiv.ProcessBarView")
        .Base<Engine::Behaviour>()
        .StaticProperty("Instance", [] { return ProcessBarView::Instance(); })
        .Method("IsShow", &ProcessBarView::IsShow)
        .Method("SetProcess", &ProcessBarView::SetProcess)
        .Method("IsShowTipsValue", &ProcessBarView::IsShowTipsValue)
        .Method("IsShowTipsRatio", &ProcessBarView::IsShowTipsRatio)
        .Method("SetNeetTo", &ProcessBarView::SetNeetTo)
        .Method("SetTotal", &ProcessBarView::SetTotal)
        .Method("SetRatio", &ProcessBarView::SetRatio)
        .Method("SetTips", &ProcessBarView::SetTips)
        .Method("SetWin64Tips", &ProcessBarView::SetWin64Tips);

    Kiv::LoginCameAjustment::RegisterType();
    using Kiv::StoryMaskControllor;
    StoryMaskControllor::RegisterType();
    LuaClass<StoryMaskControllor>(lua, "Kiv.StoryMaskControllor")
        .Base<Engine::Behaviour>()
        .Method("Play",
                [](StoryMaskControllor& m, bool isPos, float time,
                   std::optional<Engine::LuaFunction> callback) {
                    // The Lua function is wrapped as a native delegate. Without one, Play receives
                    // an empty delegate, which the mask tests before calling at the end of the
                    // run.
                    m.Play(isPos, time,
                           callback ? Kiv::LuaHelper::VoidDelegateXArgs(*callback) : nullptr);
                })
        .Method("SetAlpha", &StoryMaskControllor::SetAlpha);
}
