#pragma once
// Asks the resource server whether the servers are open ("serverstate": "1", "0", or the
// "#"-separated channels they are open to) and sets the machine bool "ServerMaintain".
#include "frame/startup/StartupRequestState.h"

namespace Kiv {

class StateCheckServerStateNew : public StartupRequestState {
protected:
    Spec spec() const override;
    std::string Address() override;
    void OnSuccess(Creator::FSM::Machine& m, const std::string& body) override;
};

}  // namespace Kiv
