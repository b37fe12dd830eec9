#pragma once
// The entry state of the start-up: the debug console has no start-up work here, so it
// only goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitDebugDraw : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
