/*
 * Registers the manager's types before asking for its instance, then initialises it and requests
 * the next state.
 */
#include "frame/startup/StateHerdAnimationMgr.h"

#include "frame/fsm/Machine.h"
#include "world/HerdAnimationMgr.h"

namespace Kiv {

void StateHerdAnimationMgr::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("039");
    HerdAnimationMgr::RegisterTypes();
    HerdAnimationMgr::Instance()->InitMgr();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
