/*
 * Sets process code 005 and requests the next state.
 */
#include "frame/startup/StateInitOrrin.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateInitOrrin::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("005");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
