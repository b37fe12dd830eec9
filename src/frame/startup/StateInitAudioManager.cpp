/*
 * Registers the audio types before adding the component, then publishes it in ioo.
 * StateGameReload::filters does not list "AudioManager", so each pass builds a new one.
 */
#include "frame/startup/StateInitAudioManager.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "resources/audio/AudioManager.h"

namespace Kiv {

void StateInitAudioManager::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("030");
    AudioManager::RegisterTypes();
    auto go = NewKeptObject("AudioManager");
    ioo::set_audioManager(go->AddComponent<AudioManager>());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
