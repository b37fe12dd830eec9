#pragma once
// Runs the asset repair that the repair offer asked for in the run before (preference
// "needRepair" 1), showing the file-check tip until the repair is done.
#include "engine/core/Object.h"
#include "frame/startup/StartupState.h"

namespace Kiv {

class GameManager;
class AssetRepairMessage;

class StateRepairAssets : public StartupState, public Creator::FSM::IExitState {
public:
    void Exit(Creator::FSM::Machine* controler) override;

protected:
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnUpdate(Creator::FSM::Machine& m) override;

public:
    Engine::WeakRef<GameManager> gameManager;
    Engine::WeakRef<AssetRepairMessage> com;
};

}  // namespace Kiv
