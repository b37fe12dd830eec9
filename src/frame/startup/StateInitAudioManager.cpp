#include "frame/startup/StateInitAudioManager.h"

#include "frame/fsm/Machine.h"
#include "engine/core/GameObject.h"
#include "frame/ioo.h"

namespace Kiv {

void StateInitAudioManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("030");
    auto go = NewKeptObject("AudioManager");
    ioo::set_audioManager(AddByName(*go, "Kiv.AudioManager"));
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
