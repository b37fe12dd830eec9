#pragma once
// Creates the game-server connection's manager on the kept object "NetworkManager"
// (ioo.networkManager); it opens no connection by itself.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitNetworkManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
