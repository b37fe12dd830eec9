#pragma once
// Creates the input manager on the kept object "InputManager" (ioo.inputManager).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitInputManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
