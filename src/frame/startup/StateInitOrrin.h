#pragma once
// The Orrin partner's start-up step: shows its code and goes on.
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitOrrin : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
