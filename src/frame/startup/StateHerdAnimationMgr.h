#pragma once
// Lets the crowd-animation manager decide, once per start-up pass, whether to use GPU
// instancing.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateHerdAnimationMgr : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
