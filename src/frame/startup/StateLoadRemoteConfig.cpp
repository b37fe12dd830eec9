/*
 * Loads the configuration and logs two addresses from it; the load comes first so that the log
 * shows the loaded values.
 */
#include "frame/startup/StateLoadRemoteConfig.h"

#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"
#include "util/Debugger.h"

namespace Kiv {

void StateLoadRemoteConfig::OnEnter(Creator::FSM::Machine& m) {
    RemoteConfig::LoadRemoteConfig();
    Debugger::Log("server state: {0}\nresources url : {1}", RemoteConfig::GetServerStateUrl(),
                  RemoteConfig::GetWebUrl());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
