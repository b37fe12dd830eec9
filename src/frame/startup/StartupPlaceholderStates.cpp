/*
 * Shows the progress code if there is one, then raises the next-state trigger.
 */
#include "frame/startup/StartupPlaceholderStates.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StartupPlaceholderState::OnEnter(Creator::FSM::Machine& m) {
    if (_code) m.SetProcess(_code);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
