/*
 * Requests the next state on entry without setting a process code.
 */
#include "frame/startup/StateInitDebugDraw.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateInitDebugDraw::OnEnter(Creator::FSM::Machine& m) {
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
