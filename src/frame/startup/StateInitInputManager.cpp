/*
 * Adds the input component to a new kept object and publishes it in ioo, where other code can
 * reach it.
 */
#include "frame/startup/StateInitInputManager.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "view/InputManager.h"

namespace Kiv {

void StateInitInputManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("029");
    auto go = NewKeptObject("InputManager");
    ioo::set_inputManager(go->AddComponent<InputManager>());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
