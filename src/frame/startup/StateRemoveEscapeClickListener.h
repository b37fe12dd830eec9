#pragma once
// Drops the quit panel: from here on the game handles the Back key.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateRemoveEscapeClickListener : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
