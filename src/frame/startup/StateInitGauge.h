#pragma once
// The gauge step: shows its code and goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitGauge : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
