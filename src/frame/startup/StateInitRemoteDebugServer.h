#pragma once
// The remote debug server step: shows its code and goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitRemoteDebugServer : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
