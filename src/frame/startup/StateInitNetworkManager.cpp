/*
 * Adds the network component to a new kept object and publishes it in ioo before requesting the
 * next state.
 */
#include "frame/startup/StateInitNetworkManager.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "net/NetworkManager.h"

namespace Kiv {

void StateInitNetworkManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("027");
    auto go = NewKeptObject("NetworkManager");
    auto component = go->AddComponent<NetworkManager>();
    ioo::set_networkManager(component);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
