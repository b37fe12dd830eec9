#pragma once
// Fetches the server list named by the update information (redirects off, an HTML page
// counts as a failure) and keeps its text for Lua.
#include "frame/startup/StartupRequestState.h"

namespace Kiv {

class StateGetServerListInfo : public StartupRequestState {
protected:
    Spec spec() const override;
    std::string Address() override;
    void OnSuccess(Creator::FSM::Machine& m, const std::string& body) override;
};

}  // namespace Kiv
