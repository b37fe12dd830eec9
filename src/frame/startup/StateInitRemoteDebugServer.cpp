/*
 * Sets process code 026 and requests the next state.
 */
#include "frame/startup/StateInitRemoteDebugServer.h"

#include "frame/fsm/Machine.h"

namespace Kiv {

void StateInitRemoteDebugServer::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("026");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
