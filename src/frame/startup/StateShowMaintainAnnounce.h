#pragma once
// While the servers are closed: whether this device's public address is on the white list of the
// update information ("all" lets everyone in). Entries match whole, never as parts of another
// address. Not listed: the shared settings are told the servers are in maintenance.
#include "frame/startup/StartupRequestState.h"

namespace Kiv {

class StateShowMaintainAnnounce : public StartupRequestState {
public:
    // Whether the white-list text names the address as one of its entries (or says "all").
    static bool IsListed(const std::string& whiteList, const std::string& address);

protected:
    Spec spec() const override;
    std::string Address() override;
    void OnEnter(Creator::FSM::Machine& m) override;
    void OnSuccess(Creator::FSM::Machine& m, const std::string& body) override;
    void OnWindowFailed(Creator::FSM::Machine& m) override;
    void OnComplete(Creator::FSM::Machine& m) override;
};

}  // namespace Kiv
