/*
 * Creates the payment component and gives it its object's own name, by which callbacks are
 * addressed, then goes on.
 */
#include "frame/startup/StateInitPaySdk.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "platform/PaySDKManager.h"

namespace Kiv {

void StateInitPaySdk::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("017");
    auto go = NewKeptObject("PaySDKManager");
    go->AddComponent<PaySDKManager>()->SetObjectName(go->name());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
