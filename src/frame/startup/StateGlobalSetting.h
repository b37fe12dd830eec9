#pragma once
// Application settings: the download root exists, the screen turns between the two
// landscape orientations only, and the application runs in the background.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateGlobalSetting : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
