/*
 * Publishes the new pool component in ioo before requesting the next state; no process code is set
 * here.
 */
#include "frame/startup/StateInitPrefabPool.h"

#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "resources/PrefabPoolManager.h"

namespace Kiv {

void StateInitPrefabPool::OnEnter(Creator::FSM::Machine& m) {
    auto go = NewKeptObject("PrefabPoolManager");
    auto component = go->AddComponent<PrefabPoolManager>();
    ioo::set_prefabPoolManager(component);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
