/*
 * Spawns the quit panel, hides it before sharing it on the blackboard, then sets
 * "EscapeListenerOpen" and moves on.
 */
#include "frame/startup/StateAddEscapeClickListener.h"

#include "engine/core/GameObject.h"
#include "frame/fsm/Machine.h"

namespace Kiv {

void StateAddEscapeClickListener::OnEnter(Creator::FSM::Machine& m) {
    auto panel = SpawnStartupPrefab(m, "Assets/UI/res/prefab/quitgame_root.prefab", true);
    panel->SetActive(false);
    m.blackboard().AddData("quitGameGo", panel);
    m.SetBool("EscapeListenerOpen", true);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
