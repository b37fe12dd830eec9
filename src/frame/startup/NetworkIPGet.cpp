/*
 * Stores an empty network address, then raises the next-state trigger within the same Enter.
 */
#include "frame/startup/NetworkIPGet.h"

#include "frame/fsm/Machine.h"
#include "util/Util.h"

namespace Kiv {

void NetworkIPGet::OnEnter(Creator::FSM::Machine& m) {
    Util::SetNetworkIpAddress(std::string());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
