#pragma once
// Builds the login screen: the background with its progress-bar holder and delay tip, the
// progress bar (hidden), and the login view of the scene's "login_canvas/PnlLogin".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitLoginScene : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
