#include "frame/startup/StateInitLoadSceneMgr.h"

#include "frame/fsm/Machine.h"
#include "engine/core/GameObject.h"
#include "frame/ioo.h"

namespace Kiv {

void StateInitLoadSceneMgr::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("028");
    auto go = NewKeptObject("LoadSceneMgr");
    ioo::set_loadSceneMgr(AddByName(*go, "Kiv.LoadSceneMgr"));
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
