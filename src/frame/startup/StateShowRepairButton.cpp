/*
 * Sends IsBtnRepairShow with true to the login view's game object, if the blackboard leads to one.
 * A missing view does not hold up the start-up: the trigger fires in either case.
 */
#include "frame/startup/StateShowRepairButton.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "util/Debugger.h"

namespace Kiv {

void StateShowRepairButton::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("033");
    if (m.blackboard().HasData("LoginView")) {
        auto view = m.blackboard().GetData<std::shared_ptr<Engine::Component>>("LoginView");
        if (view && view->gameObject())
            view->gameObject()->SendMessage("IsBtnRepairShow", Engine::Value(true));
    } else {
        Debugger::LogWarning("StateShowRepairButton: no LoginView on the blackboard");
    }
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
