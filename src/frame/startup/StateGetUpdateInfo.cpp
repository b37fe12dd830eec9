/*
 * Gives the shared request state its settings and address, and on success hands the body to its
 * consumers. StateGetServerListInfo later takes its own address from the document loaded here.
 */
#include "frame/startup/StateGetUpdateInfo.h"

#include "engine/core/Component.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "util/Debugger.h"

namespace Kiv {

StartupRequestState::Spec StateGetUpdateInfo::spec() const {
    return {"009", false, true, "获取更新信息配置文件: {0}", "获取更新信息配置文失败: {0}", true};
}

std::string StateGetUpdateInfo::Address() {
    return RemoteConfig::GetUpdateInfoUrl();
}

void StateGetUpdateInfo::OnSuccess(Creator::FSM::Machine& m, const std::string& body) {
    Debugger::Log("updateInfo.json: " + body);
    // An unset hook skips only the copy for Lua; the document is still loaded below.
    if (StartupResults::storeUpdateInfo) StartupResults::storeUpdateInfo(body);
    UpdateInfoConfig::LoadUpdateInfoConfig(body);
    if (RemoteConfig::IsCn()) {
        // StateInitLoginScene puts this view on the blackboard; without it, or once its object is
        // gone, the message is skipped.
        auto view = m.blackboard().GetData<std::shared_ptr<Engine::Component>>("LoginView");
        if (view && view->gameObject()) view->SendMessage("AddBtnElectonicTagAction");
    }
}

}  // namespace Kiv
