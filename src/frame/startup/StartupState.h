#pragma once
// Base of the start-up machine's states. A step that throws is logged with the state's name and
// answered with the unknown-error dialog: retry runs the step again, quit ends the application,
// so the start-up never hangs silently.
#include <string>

#include "frame/fsm/IState.h"

namespace Creator::FSM {
class Machine;
}

namespace Kiv {

class StartupState : public Creator::FSM::IEnterState, public Creator::FSM::IUpdateState {
public:
    void Enter(Creator::FSM::Machine* controler) final;
    void Update(Creator::FSM::Machine* controler) final;

    static constexpr const char* kNextState = "NextState";

protected:
    virtual void OnEnter(Creator::FSM::Machine& m) = 0;
    virtual void OnUpdate(Creator::FSM::Machine&) {}

private:
    void Fail(Creator::FSM::Machine& m, const std::string& what);
};

}  // namespace Kiv
