#pragma once
// Base of the error states: a native one-button dialog whose texts pass through the translation
// table; its button either raises "NextState" (back to the request in "curState") or quits.
#include <string>

#include "frame/startup/StartupState.h"

namespace Kiv {

class StartupErrorState : public StartupState {
protected:
    struct Dialog {
        bool hideDelayTip;
        const char* button;
        const char* title;
        const char* message;
        bool quits;
    };
    virtual Dialog dialog() const = 0;
    // The message after translation (a state may fill in its "{0}" slots).
    virtual std::string Message(const std::string& translated) const { return translated; }
    void OnEnter(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
