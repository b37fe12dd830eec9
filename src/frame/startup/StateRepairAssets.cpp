/*
 * Starts the asset repair when the needRepair preference is set and holds the start-up here until
 * it ends. OnEnter starts the repair and a coroutine that clears the preference, OnUpdate watches
 * the same component through com, and Exit takes the tip down.
 */
#include "frame/startup/StateRepairAssets.h"

#include <stdexcept>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "frame/GameManager.h"
#include "frame/fsm/Machine.h"
#include "frame/login/LoginLinks.h"
#include "update/AssetRepair.h"
#include "util/CoroutineTask.h"

namespace Kiv {

namespace {
// Clears the preference each time it looks, so it is cleared on the repair's first frame.
Engine::Routine WaitForRepair(Engine::WeakRef<AssetRepairMessage> com) {
    for (;;) {
        // Cleared before the check, so the preference goes back to 0 even if the repair has
        // already ended or its component is gone.
        Engine::PlayerPrefs::SetInt("needRepair", 0);
        AssetRepairMessage* c = com.get();
        if (!c || c->isDone) co_return;
        co_await Engine::NextFrame{};
    }
}
}  // namespace

void StateRepairAssets::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("020");
    gameManager = Engine::WeakRef<GameManager>(
        m.blackboard().GetData<std::shared_ptr<GameManager>>("GameManager"));
    // With no repair pending com is left unset, and the next OnUpdate finds null and moves on.
    if (Engine::PlayerPrefs::GetInt("needRepair", 0) == 0) return;
    auto holder = m.blackboard().GetData<std::shared_ptr<Engine::GameObject>>("Nego_ProcessBar");
    auto repair = holder ? holder->GetComponent<AssetRepairMessage>() : nullptr;
    if (!repair) throw std::runtime_error("Nego_ProcessBar has no AssetRepairMessage");
    com = Engine::WeakRef<AssetRepairMessage>(repair);
    // A view that already has showBar is kept; otherwise it is filled in before the repair starts.
    if (!repair->view.showBar) repair->view = LoginLinks::RepairView();
    repair->Repair();
    CoroutineTask::Create(WaitForRepair(com));
}

void StateRepairAssets::OnUpdate(Creator::FSM::Machine& m) {
    AssetRepairMessage* c = com.get();
    if (!c || c->isDone) {
        m.SetTrigger(kNextState);
        return;
    }
    if (GameManager* gm = gameManager.get()) gm->ShowDelayTip(Text("正在检测文件，不消耗流量。"));
}

void StateRepairAssets::Exit(Creator::FSM::Machine*) {
    if (GameManager* gm = gameManager.get()) gm->HideDelayTip();
}

}  // namespace Kiv
