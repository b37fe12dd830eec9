#pragma once
// Creates the input manager on the kept object "InputManager" (ioo.inputManager).
// The component is added by its registered name "Kiv.InputManager".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitInputManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
