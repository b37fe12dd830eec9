#pragma once
// The probe step: shows its code and goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitProbe : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
