#pragma once
// Runs the hot update through the update screen on "Nego_ProcessBar" and waits until it is over.
#include "engine/core/Object.h"
#include "frame/startup/StartupState.h"

namespace Kiv {

class AssetUpdateMessage;

class StateUpdateAssets : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

public:
    Engine::WeakRef<AssetUpdateMessage> script;
};

}  // namespace Kiv
