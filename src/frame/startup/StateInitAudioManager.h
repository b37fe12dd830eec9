#pragma once
// Creates the sound manager on the kept object "AudioManager" (ioo.audioManager).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitAudioManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
