#pragma once
// Unloads the built-in bundles held on the blackboard, keeping what was already loaded from
// them (the login screens stay usable).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateUnloadPureAssetBundles : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
