#pragma once
// Clears the stored public network address and goes on at once.
#include "frame/startup/StartupState.h"

namespace Kiv {

class NetworkIPGet : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
