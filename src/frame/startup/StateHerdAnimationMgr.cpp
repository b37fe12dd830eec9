#include "frame/startup/StateHerdAnimationMgr.h"

#include "frame/fsm/Machine.h"
#include "util/HerdAnimationMgr.h"

namespace Kiv {

void StateHerdAnimationMgr::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("039");
    HerdAnimationMgr::RegisterType();
    HerdAnimationMgr::Instance()->InitMgr();
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
