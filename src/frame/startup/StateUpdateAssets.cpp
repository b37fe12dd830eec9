/*
 * Starts the update on the screen component of Nego_ProcessBar on entry and moves on when that
 * component reports isDone; a missing holder or component throws.
 */
#include "frame/startup/StateUpdateAssets.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "frame/Const.h"
#include "frame/fsm/Machine.h"
#include "frame/login/LoginLinks.h"
#include "platform/AnalyticsManager.h"
#include "update/AssetUpdateMessage.h"

namespace Kiv {

void StateUpdateAssets::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("021");
    AnalyticsManager::Instance().LogEvent(Const::kJLogEventType, "2_检查更新");
    auto holder = m.blackboard().GetData<std::shared_ptr<Engine::GameObject>>("Nego_ProcessBar");
    auto screen = holder ? holder->GetComponent<AssetUpdateMessage>() : nullptr;
    if (!screen) throw std::runtime_error("Nego_ProcessBar has no AssetUpdateMessage");
    script = Engine::WeakRef<AssetUpdateMessage>(screen);
    // A view that is already bound is kept; an unbound one is filled in before the update begins.
    if (!screen->view.setProcessTip) screen->view = LoginLinks::UpdateView();
    screen->BeginUpdate();
}

void StateUpdateAssets::OnUpdate(Creator::FSM::Machine& m) {
    // script is weak, so a destroyed screen reads as null and its isDone is not touched.
    if (AssetUpdateMessage* s = script.get(); s && s->isDone) m.SetTrigger(kNextState);
}

}  // namespace Kiv
