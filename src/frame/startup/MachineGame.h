#pragma once
// The start-up machine: Enter registers every start-up state and the guarded transitions that
// take the application from the first frame after the login scene loads to the running game, and
// back again on a reload. Each state shows its progress code on the login view.
#include <string>
#include <string_view>
#include <vector>

#include "frame/fsm/Machine.h"

namespace Kiv {

class MachineGame : public Creator::FSM::Machine {
public:
    std::string TypeName() const override { return "Kiv.MachineGame"; }

    void Enter(Machine* controler) override;
    // With bundles in use, unloads every bundle held on the blackboard with what was loaded from
    // it; then clears the blackboard.
    void Exit(Machine* controler) override;
    // Passes the code to the blackboard's "LoginView" (its message "SetLoginProcess").
    void SetProcess(const std::string& process) override;

    // The key of a registered state by its type name (0 when unknown).
    int StateKey(std::string_view name) const;
    // The registered state names, in registration order.
    std::vector<std::string> StateNames() const;

    static constexpr int kStateCount = 53;
    static constexpr int kTransitionCount = 79;

private:
    std::vector<std::pair<std::string, int>> _keys;
};

}  // namespace Kiv
