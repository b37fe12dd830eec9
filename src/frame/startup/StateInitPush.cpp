/*
 * Adds the component on entry and leaves the transition to OnUpdate, so the two fall in separate
 * calls.
 */
#include "frame/startup/StateInitPush.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "platform/PushManager.h"

namespace Kiv {

void StateInitPush::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("023");
    NewKeptObject("PushManager")->AddComponent<PushManager>();
}

void StateInitPush::OnUpdate(Creator::FSM::Machine& m) {
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
