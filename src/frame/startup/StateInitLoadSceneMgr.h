#pragma once
// Creates the scene loader on the kept object "LoadSceneMgr" (ioo.loadSceneMgr).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitLoadSceneMgr : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
