#pragma once
// Asks the partner SDK for the permissions and waits for its answer, whatever it says.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateRequestPermission : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

public:
    bool isDone = false;
};

}  // namespace Kiv
