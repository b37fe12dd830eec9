/*
 * Creates the bridge and passes it the object's actual name, so the two cannot drift apart.
 */
#include "frame/startup/StateInitKSdk.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"

namespace Kiv {

void StateInitKSdk::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("006");
    auto go = NewKeptObject("KSDKManager");
    go->AddComponent<KSDKManager>()->SetObjectName(go->name());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
