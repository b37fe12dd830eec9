#pragma once
// A request timed out: retry goes back to the request in "curState".
#include "frame/startup/StartupErrorState.h"

namespace Kiv {

class StateTimeout : public StartupErrorState {
protected:
    Dialog dialog() const override;
    std::string Message(const std::string& translated) const override;
};

}  // namespace Kiv
