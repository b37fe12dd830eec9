/*
 * Gates the start of an emitter's event on the manager's voice switch, while a stop event passes
 * whatever the switch says, so a running sound can still end.
 */
#include "resources/audio/SonikVoicePlayer.h"

#include "engine/core/TypeRegistry.h"
#include "resources/audio/AudioManager.h"

namespace Kiv {

void SonikVoicePlayer::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::AudioEmitter::RegisterType();
    Engine::TypeRegistry::Get().Register<SonikVoicePlayer, Engine::AudioEmitter>(
        "Kiv.SonikVoicePlayer");
}

void SonikVoicePlayer::HandleGameEvent(Engine::EmitterGameEvent gameEvent) {
    if (gameEvent == Engine::EmitterGameEvent::None) return;
    if (gameEvent == playEvent) {
        AudioManager* manager = AudioManager::Instance();
        // Without a manager there is no switch to ask, and the event plays.
        if (!manager || manager->VoiceState()) Play();
    }
    if (gameEvent == stopEvent) Stop();
}

}  // namespace Kiv
