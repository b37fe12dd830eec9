#pragma once
// Starts the Lua host (a new one after a reload): "Main.lua" runs, then its "Main", then
// "OnInitOK".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitLuaEngine : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
