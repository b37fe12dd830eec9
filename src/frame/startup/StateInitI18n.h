#pragma once
// Reads the language table "Assets/UI/res/config/i18nJson.json" from the built-in
// UI bundle (nothing without bundles).
#include "frame/startup/StartupState.h"

namespace Kiv {

class StateInitI18n : public StartupState {
protected:
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
