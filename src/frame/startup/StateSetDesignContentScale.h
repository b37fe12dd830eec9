#pragma once
// Design content scale: nothing to set on this host; goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateSetDesignContentScale : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
