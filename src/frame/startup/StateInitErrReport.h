#pragma once
// Starts the error-report agent: its endpoint and authentication from the remote
// configuration, then the component on the kept object "LoggerAgent".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitErrReport : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
