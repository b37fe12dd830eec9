#pragma once
// A middleware emitter that starts its event only while the sound-effect switch is on.
#include "engine/audio/AudioEmitter.h"

namespace Kiv {

class SonikVoicePlayer : public Engine::AudioEmitter {
public:
    static void RegisterType();

protected:
    void HandleGameEvent(Engine::EmitterGameEvent gameEvent) override;
};

}  // namespace Kiv
