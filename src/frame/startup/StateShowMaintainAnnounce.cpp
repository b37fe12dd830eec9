/*
 * Decides whether this device may enter while the servers are closed, and leaves the answer in the
 * machine's InWhiteList flag. A white list that is exactly "all" needs no lookup; otherwise the
 * request loop asks the service at Address(), and OnSuccess compares the returned address with the
 * list. The flag starts as false, so a failed request or an unreadable reply counts as not listed.
 * OnComplete reads the flag, so it must be set before that.
 */
#include "frame/startup/StateShowMaintainAnnounce.h"

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "frame/fsm/Machine.h"
#include "frame/startup/RemoteConfig.h"
#include "frame/startup/StartupResults.h"
#include "frame/startup/UpdateInfoConfig.h"
#include "util/Debugger.h"
#include "util/Settings.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// Letters and the colon keep IPv6 addresses and the word "all" whole. The cast is needed because
// isalnum is undefined for negative values.
bool AddressChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':';
}

}  // namespace

bool StateShowMaintainAnnounce::IsListed(const std::string& whiteList, const std::string& address) {
    size_t i = 0;
    while (i < whiteList.size()) {
        while (i < whiteList.size() && !AddressChar(whiteList[i])) ++i;
        size_t start = i;
        while (i < whiteList.size() && AddressChar(whiteList[i])) ++i;
        if (i == start) break;
        std::string_view entry(whiteList.data() + start, i - start);
        if (entry == "all" || (!address.empty() && entry == address)) return true;
    }
    return false;
}

StartupRequestState::Spec StateShowMaintainAnnounce::spec() const {
    return {"011", true, false, "获取本机公网ip地址的网站地址: {0}", nullptr, false};
}

// The lookup service is a deployment setting; by default the resource server's root answers.
std::string StateShowMaintainAnnounce::Address() {
    std::string base = Settings::GetString("ip_lookup_url");
    if (base.empty()) base = RemoteConfig::GetWebUrl();
    return Util::CombinePath({base, "cityjson"}) + "?ie=utf-8";
}

void StateShowMaintainAnnounce::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("011");
    startTime = Engine::Time::realtimeSinceStartup();
    if (UpdateInfoConfig::GetWhiteList() == "all") {
        m.SetBool("InWhiteList", true);
        // StartLoop is skipped on this path, so OnComplete is called by hand.
        OnComplete(m);
        m.SetTrigger(kNextState);
        return;
    }
    m.SetBool("InWhiteList", false);
    StartLoop(m);
}

void StateShowMaintainAnnounce::OnSuccess(Creator::FSM::Machine& m, const std::string& body) {
    m.SetBool("InWhiteList", false);
    size_t open = body.find('{');
    size_t close = body.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        Debugger::LogWarning("CheckWhiteList, return: {0}, no JSON object", body);
        return;
    }
    std::string json = body.substr(open, close - open + 1);
    Debugger::Log("CheckWhiteList, return: {0}, json: {1}", body, json);
    // The false turns exceptions off; bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        Debugger::LogWarning("CheckWhiteList JsonException happens");
        return;
    }
    auto cip = j.find("cip");
    if (!j.is_object() || cip == j.end() || !cip->is_string()) {
        Debugger::LogWarning("CheckWhiteList KeyNotFoundException happens");
        return;
    }
    const std::string ip = cip->get<std::string>();
    const std::string whiteList = UpdateInfoConfig::GetWhiteList();
    Debugger::Log("CheckWhiteList, return: {0}, json: {1}, ip: {2}, white list: {3}", body, json,
                  ip, whiteList);
    m.SetBool("InWhiteList", IsListed(whiteList, ip));
}

void StateShowMaintainAnnounce::OnWindowFailed(Creator::FSM::Machine& m) {
    m.SetBool("InWhiteList", false);
}

void StateShowMaintainAnnounce::OnComplete(Creator::FSM::Machine& m) {
    if (!m.GetBool("InWhiteList", false) && StartupResults::setServerMaintain)
        StartupResults::setServerMaintain();
}

}  // namespace Kiv
