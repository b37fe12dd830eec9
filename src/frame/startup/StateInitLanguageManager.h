#pragma once
// The language manager is the one on the GameManager object (ioo.languageManager).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitLanguageManager : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
