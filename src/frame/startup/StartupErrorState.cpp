/*
 * Turns the Dialog record of a derived state into a native message box, with the button label set
 * before the box is shown and the message passed through the virtual Message hook. Entering raises
 * no trigger; only the button's callback does, or it quits the application.
 */
#include "frame/startup/StartupErrorState.h"

#include "engine/app/Application.h"
#include "engine/core/Component.h"
#include "frame/fsm/Machine.h"
#include "platform/PlatformDialog.h"
#include "frame/startup/I18nTool.h"
#include "util/Debugger.h"

namespace Kiv {

void StartupErrorState::OnEnter(Creator::FSM::Machine& m) {
    const Dialog d = dialog();
    if (d.hideDelayTip) {
        // The tolerant form: without the game manager there is no tip to hide.
        auto& board = m.blackboard();
        auto manager = board.HasData("GameManager")
                           ? board.GetData<std::shared_ptr<Engine::Component>>("GameManager")
                           : nullptr;
        if (manager && manager->gameObject())
            manager->SendMessage("HideDelayTip");
        else
            Debugger::LogWarning("HideDelayTip: no GameManager on the blackboard");
    }
    PlatformDialog::SetButtonLabel(I18nTool::TEXTWithoutLuaOrSource(d.button));
    // The dialog may still be open when the machine is gone, so the callback holds a weak
    // reference and a late press then does nothing.
    Engine::WeakRef<Creator::FSM::Machine> machine(&m);
    PlatformDialog::Callback press;
    if (d.quits) {
        press = [] { Engine::Application::Quit(); };
    } else {
        press = [machine] {
            if (Creator::FSM::Machine* live = machine.get()) live->SetTrigger(kNextState);
        };
    }
    PlatformDialog::Show(I18nTool::TEXTWithoutLuaOrSource(d.title),
                         Message(I18nTool::TEXTWithoutLuaOrSource(d.message)),
                         PlatformDialog::Type::SubmitOnly, std::move(press));
}

}  // namespace Kiv
