/*
 * Spawns the background and the progress bar, joins them, and finds the login view already in the
 * scene. The holder, the delay tip and the view go onto the blackboard for later states;
 * StateGetUpdateInfo, for one, reads "LoginView". Required parts throw when missing.
 */
#include "frame/startup/StateInitLoginScene.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/fsm/Machine.h"
#include "frame/login/LoginView.h"
#include "frame/login/ProcessBarView.h"
#include "net/NetWorkDelay.h"

namespace Kiv {

void StateInitLoginScene::OnEnter(Creator::FSM::Machine& m) {
    auto background = SpawnStartupPrefab(m, "Assets/UI/res/prefab/PnlLoginBg.prefab", false);
    auto bar = SpawnStartupPrefab(m, "Assets/UI/res/prefab/CelProcessBar.prefab", false);

    Engine::Transform* holder = background->transform()->Find("Nego_ProcessBar");
    if (!holder) throw std::runtime_error("PnlLoginBg has no child Nego_ProcessBar");
    m.blackboard().AddData("Nego_ProcessBar", holder->gameObject()->shared());
    bar->transform()->SetParent(holder, false);
    // Zero offset and unit scale put the bar at its holder's own position and size.
    bar->transform()->set_localPosition({0, 0, 0});
    bar->transform()->set_localScale({1, 1, 1});
    auto barView = bar->GetComponent<ProcessBarView>();
    if (!barView) throw std::runtime_error("CelProcessBar has no ProcessBarView");
    barView->IsShow(false);

    // The delay tip is optional: without the child or its component, "NetWorkDelay" is simply not
    // added here.
    if (Engine::Transform* delay = background->transform()->Find("Nego_NetworkDelay")) {
        if (auto tip = delay->gameObject()->GetComponent<NetWorkDelay>()) {
            m.blackboard().AddData("NetWorkDelay", tip);
            tip->InitUi();
        }
    }

    auto canvas = Engine::GameObject::Find("login_canvas");
    Engine::Transform* panel = canvas ? canvas->transform()->Find("PnlLogin") : nullptr;
    if (!panel) throw std::runtime_error("the scene has no login_canvas/PnlLogin");
    auto view = panel->gameObject()->GetComponent<LoginView>();
    if (!view) throw std::runtime_error("PnlLogin has no LoginView");
    m.blackboard().AddData("LoginView", view);
    view->SetWarningTip();

    // Set last, when the bar and the login view are in place.
    m.SetProcess("001");
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
