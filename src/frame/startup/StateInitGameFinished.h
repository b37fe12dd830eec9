#pragma once
// The end of the game's initialisation: the time since StateInitGame goes to the partner
// SDK, which also hears the second launch event, and to analytics.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitGameFinished : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
