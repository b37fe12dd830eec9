/*
 * Translates the server state answer into the machine bool "ServerMaintain", while
 * StartupRequestState does the requesting, retrying and moving on. When no attempt succeeds, the
 * bool keeps its earlier value.
 */
#include "frame/startup/StateCheckServerStateNew.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "frame/fsm/Machine.h"
#include "platform/KSDKManager.h"
#include "frame/startup/RemoteConfig.h"
#include "util/Debugger.h"

namespace Kiv {

StartupRequestState::Spec StateCheckServerStateNew::spec() const {
    return {"008", true, false, "获取服务器状态文件: {0}", "获取服务器状态文件失败: {0}", true};
}

std::string StateCheckServerStateNew::Address() {
    return RemoteConfig::GetServerStateUrl();
}

void StateCheckServerStateNew::OnSuccess(Creator::FSM::Machine& m, const std::string& answer) {
    std::string body = answer;
    if (body.ends_with('\n')) body.pop_back();
    if (body == "1") {
        m.SetBool("ServerMaintain", false);
        Debugger::Log("serverstate is 1");
    } else if (body == "0") {
        m.SetBool("ServerMaintain", true);
        Debugger::Log("serverstate is 0");
    } else {
        // Whole parts are compared: for channel 12, "3#12" counts as open but "3#120" does not. An
        // empty body gives one empty part, which matches no number and so means maintenance.
        std::vector<std::string> channels;
        size_t from = 0;
        while (true) {
            size_t hash = body.find('#', from);
            channels.push_back(body.substr(from, hash == std::string::npos ? hash : hash - from));
            if (hash == std::string::npos) break;
            from = hash + 1;
        }
        const std::string channel = std::to_string(KSDKManager::GetPlatformChannelId());
        bool open = std::find(channels.begin(), channels.end(), channel) != channels.end();
        m.SetBool("ServerMaintain", !open);
        Debugger::Log("serverstate is: " + body + "; channelStr: " + channel +
                      "; sArr.length: " + std::to_string(channels.size()));
    }
    // The base stores "curState" only for failed attempts, so a successful one has to do it here.
    m.SetInteger("curState", GetHashCode());
}

}  // namespace Kiv
