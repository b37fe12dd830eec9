/*
 * Sets process code 012 and requests the next state.
 */
#include "frame/startup/StateInitGauge.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateInitGauge::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("012");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
