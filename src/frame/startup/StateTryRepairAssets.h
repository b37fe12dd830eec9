#pragma once
// The repair offer of the login view's repair button: "取消" goes back to the game, "修复"
// asks for a repair at the next start and quits.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateTryRepairAssets : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
