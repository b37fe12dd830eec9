#pragma once
// Creates the frame-rate counter on the kept object "FPS".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitFps : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
