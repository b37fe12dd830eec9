#pragma once
// Starts the crash reporter: debug mode, the Android application id, its exception handler.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitCrashLog : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
