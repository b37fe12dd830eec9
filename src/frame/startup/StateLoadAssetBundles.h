#pragma once
// Loads the built-in font and UI bundles that the login screens come from (a downloaded
// copy first) and keeps them on the blackboard until the update is done.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateLoadAssetBundles : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
