#pragma once
// Reads the asset and bundle lists again after the update. A reload that fails is reported
// (retry or quit), not passed over.
#include "engine/core/Routine.h"
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateReInitResourceManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

private:
    Engine::Coroutine _init;
    bool _running = false;
};

}  // namespace Kiv
