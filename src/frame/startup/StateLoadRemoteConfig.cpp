#include "frame/startup/StateLoadRemoteConfig.h"

#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"

namespace Kiv {

void StateLoadRemoteConfig::OnEnter(Creator::FSM::Machine& m) {
    RemoteConfig::LoadRemoteConfig();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
