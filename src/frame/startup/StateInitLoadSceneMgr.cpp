/*
 * Registers the scene loader's types before the component is added, then publishes the component
 * in ioo and requests the next state.
 */
#include "frame/startup/StateInitLoadSceneMgr.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "resources/scene/LoadSceneMgr.h"

namespace Kiv {

void StateInitLoadSceneMgr::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("028");
    LoadSceneMgr::RegisterTypes();
    auto go = NewKeptObject("LoadSceneMgr");
    ioo::set_loadSceneMgr(go->AddComponent<LoadSceneMgr>());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
