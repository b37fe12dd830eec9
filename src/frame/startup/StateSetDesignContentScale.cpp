/*
 * Fires the next-state trigger on entry and does nothing else.
 */
#include "frame/startup/StateSetDesignContentScale.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateSetDesignContentScale::OnEnter(Creator::FSM::Machine& m) {
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
