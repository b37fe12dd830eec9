#pragma once
// Creates the local-notification component on the kept object "PushManager"; goes on at the
// next tick.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitPush : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
