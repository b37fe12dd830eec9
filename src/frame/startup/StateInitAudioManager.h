#pragma once
// Creates the sound manager on the kept object "AudioManager" (ioo.audioManager).
// The component is added by its registered name "Kiv.AudioManager".
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitAudioManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
