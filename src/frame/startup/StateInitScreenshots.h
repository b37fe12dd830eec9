#pragma once
// Creates the screen-capture component on the kept object "Screenshots" (ioo.screenshots).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitScreenshots : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
