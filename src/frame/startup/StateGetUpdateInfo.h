#pragma once
// Fetches the update information (redirects off, an HTML page counts as a failure), keeps its
// text for Lua and loads it as the update-information document.
#include "frame/startup/StartupRequestState.h"

namespace Kiv {

class StateGetUpdateInfo : public StartupRequestState {
protected:
    Spec spec() const override;
    std::string Address() override;
    void OnSuccess(Creator::FSM::Machine& m, const std::string& body) override;
};

}  // namespace Kiv
