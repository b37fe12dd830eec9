#pragma once
// The start of the game's initialisation: the partner SDK hears of it, the delay tip says
// so (until something hides it), and the blackboard's "Stopwatch" starts.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitGame : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
