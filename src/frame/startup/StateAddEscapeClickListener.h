#pragma once
// Prepares the quit panel, hidden, for the Back key (blackboard "quitGameGo").
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateAddEscapeClickListener : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
