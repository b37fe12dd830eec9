#pragma once
// Creates the payment bridge on the kept object "PaySDKManager" and makes that object its
// callback target.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitPaySdk : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
