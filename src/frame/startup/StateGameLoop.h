#pragma once
// The running game: Lua gets its per-frame events only while this state is current. Lua
// and the repair button leave it through the triggers "ReloadGame" and "TryRepairAssets".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateGameLoop : public StartupState, public Creator::FSM::IExitState {
public:
    void Exit(Creator::FSM::Machine* controler) override;

protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
