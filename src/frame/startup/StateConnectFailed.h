#pragma once
// The server could not be reached: retry goes back to the request in "curState".
#include "frame/startup/StartupErrorState.h"

namespace Kiv {

class StateConnectFailed : public StartupErrorState {
protected:
    Dialog dialog() const override;
};

}  // namespace Kiv
