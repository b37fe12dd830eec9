/*
 * Adds the batching component to a new kept object, publishes it in ioo and requests the next
 * state at once.
 */
#include "frame/startup/StateInitMeshBatchManager.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "view/MeshBatchManager.h"

namespace Kiv {

void StateInitMeshBatchManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("016");
    auto go = NewKeptObject("MeshBatchManager");
    ioo::set_batchManager(go->AddComponent<MeshBatchManager>());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
