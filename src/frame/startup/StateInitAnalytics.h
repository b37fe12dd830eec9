#pragma once
// Starts analytics on the build's channel and sends the first start-up milestone.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitAnalytics : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
