#pragma once
// Creates the partner SDK bridge on the kept object "KSDKManager" and makes that object
// the callback target of the SDK.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitKSdk : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
