#pragma once
// Creates the mesh-batching facade on the kept object "MeshBatchManager" (ioo.batchManager).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitMeshBatchManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
