#include "frame/startup/StateInitInputManager.h"

#include "frame/fsm/Machine.h"
#include "engine/core/GameObject.h"
#include "frame/ioo.h"

namespace Kiv {

void StateInitInputManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("029");
    auto go = NewKeptObject("InputManager");
    ioo::set_inputManager(AddByName(*go, "Kiv.InputManager"));
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
