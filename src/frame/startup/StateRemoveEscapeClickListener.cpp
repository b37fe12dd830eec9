/*
 * Destroys the quit panel if it is still alive, then removes its blackboard entry and clears
 * EscapeListenerOpen in either case, so no later state picks up a dead panel.
 */
#include "frame/startup/StateRemoveEscapeClickListener.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"

namespace Kiv {

void StateRemoveEscapeClickListener::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("034");
    auto panel = m.blackboard().GetData<std::shared_ptr<Engine::GameObject>>("quitGameGo");
    if (Engine::IsAlive(panel)) Engine::DestroyImmediate(panel);
    m.blackboard().RemoveData("quitGameGo");
    m.SetBool("EscapeListenerOpen", false);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
