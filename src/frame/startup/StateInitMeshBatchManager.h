#pragma once
// Creates the mesh-batching manager on the kept object "MeshBatchManager" (ioo.batchManager).
// The component is added by its registered name "Kiv.MeshBatchManager".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitMeshBatchManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
