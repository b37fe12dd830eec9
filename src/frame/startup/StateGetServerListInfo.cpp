/*
 * Gives the shared request state its settings, address and success step. The address comes from
 * UpdateInfoConfig, which StateGetUpdateInfo loads, so that state has to succeed before this one
 * asks.
 */
#include "frame/startup/StateGetServerListInfo.h"

#include "frame/fsm/Machine.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "util/Debugger.h"

namespace Kiv {

StartupRequestState::Spec StateGetServerListInfo::spec() const {
    return {"010", false, true, "获取更新信息配置文件: {0}", "获取更新信息配置文失败: {0}", true};
}

std::string StateGetServerListInfo::Address() {
    return UpdateInfoConfig::GetServerListRootUrl();
}

void StateGetServerListInfo::OnSuccess(Creator::FSM::Machine&, const std::string& body) {
    Debugger::Log("ServerList.json: " + url() + "  text  " + body);
    // The store hook is optional: unset, the text is only logged.
    if (StartupResults::storeServerList) StartupResults::storeServerList(body);
}

}  // namespace Kiv
