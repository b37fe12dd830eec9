#pragma once
// Shows the login view's repair button.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateShowRepairButton : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
