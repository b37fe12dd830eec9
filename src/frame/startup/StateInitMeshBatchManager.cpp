#include "frame/startup/StateInitMeshBatchManager.h"

#include "frame/fsm/Machine.h"
#include "engine/core/GameObject.h"
#include "frame/ioo.h"

namespace Kiv {

void StateInitMeshBatchManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("016");
    auto go = NewKeptObject("MeshBatchManager");
    ioo::set_batchManager(AddByName(*go, "Kiv.MeshBatchManager"));
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
