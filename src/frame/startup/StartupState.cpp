#include "frame/startup/StartupState.h"

#include <exception>

#include "engine/app/Application.h"
#include "frame/fsm/Machine.h"
#include "frame/platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
std::string Tr(const std::string& text) {
    return I18nTool::TEXTWithoutLuaOrSource(text);
}
}  // namespace

void StartupState::Enter(Creator::FSM::Machine* controler) {
    try {
        OnEnter(*controler);
    } catch (const std::exception& e) {
        Fail(*controler, e.what());
    }
}

void StartupState::Update(Creator::FSM::Machine* controler) {
    try {
        OnUpdate(*controler);
    } catch (const std::exception& e) {
        Fail(*controler, e.what());
    }
}

void StartupState::Fail(Creator::FSM::Machine& m, const std::string& what) {
    Debugger::LogError("{0} failed: {1}", Creator::FSM::ShortTypeName(*this), what);
    PlatformDialog::SetButtonLabel(Tr("重试"), Tr("退出游戏"));
    // The machine owns its states: while it lives and still rests here, `this` is valid.
    Engine::WeakRef<Creator::FSM::Machine> machine(&m);
    PlatformDialog::Show(
        Tr("连接错误"), Tr("无法连接服务器，请检查您的网络连接后再次尝试"),
        PlatformDialog::Type::OKCancel,
        [this, machine] {
            Creator::FSM::Machine* live = machine.get();
            if (live && live->CurState().get() == static_cast<Creator::FSM::IState*>(this))
                Enter(live);
        },
        [] { Engine::Application::Quit(); });
}

}  // namespace Kiv
