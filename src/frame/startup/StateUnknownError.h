#pragma once
// A request failed for another reason: retry goes back to the request in "curState".
#include "frame/startup/StartupErrorState.h"

namespace Kiv {

class StateUnknownError : public StartupErrorState {
protected:
    Dialog dialog() const override;
};

}  // namespace Kiv
