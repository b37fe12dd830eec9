#pragma once
// Reads the built-in remote configuration, then goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateLoadRemoteConfig : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
