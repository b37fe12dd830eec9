/*
 * Sets process code 013 and requests the next state.
 */
#include "frame/startup/StateInitProbe.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateInitProbe::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("013");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
