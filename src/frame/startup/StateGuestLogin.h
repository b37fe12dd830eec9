#pragma once
// The Orrin partner's guest login on the first run after installation.
#include <string>

#include "frame/startup/StartupState.h"

namespace Kiv {

class StateGuestLogin : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

public:
    bool isDone = false;
    std::string json;

private:
    bool _handled = false;
};

}  // namespace Kiv
