/*
 * Translates SDK operations into host calls, nearly all on the current activity. Method names
 * travel as text, so the compiler cannot check them and they must match the host's spelling.
 * Support queries read the host's answer; the other operations ignore it.
 */
#include "platform/DruManager.h"

#include "platform/HostCalls.h"
#include "util/Debugger.h"

namespace DruSDK {

namespace HostCalls = Kiv::HostCalls;

std::shared_ptr<DruManager> DruManager::Instance() {
    static const std::shared_ptr<DruManager> instance = std::make_shared<DruManager>();
    return instance;
}

void DruManager::InitWithVerify(bool) {}

void DruManager::SetObjectName(const std::string& objectName, const std::string& methodName) {
    HostCalls::Static(kCallbackClass, "SetObjectName", {objectName, methodName});
}

void DruManager::DoLogin() {
    HostCalls::Activity("doLogin");
}

// True means only that the request was made; the host's answer is not read.
bool DruManager::Logout() {
    HostCalls::Activity("logout");
    return true;
}

bool DruManager::SwitchUser(bool) {
    return Logout();
}

void DruManager::LogDruCustomEvent(const std::string& eventName, const std::string& jsonStr) {
    Kiv::Debugger::LogWarning("DruManager LogDruCustomEvent " + eventName + jsonStr);
    HostCalls::Activity("logDruCustomEvent", {eventName, jsonStr});
}

// A missing or non-boolean answer counts as unsupported, as in the other support queries.
bool DruManager::IsSupportLogout() {
    return HostCalls::Bool(HostCalls::Activity("isSupportLogout"));
}

bool DruManager::IsSupportAccountCenter() {
    return HostCalls::Bool(HostCalls::Activity("isSupportAccountCenter"));
}

void DruManager::ShowAccountCenter() {
    HostCalls::Activity("showAccountCenter");
}

// Binding has no host call of its own; it opens the account center.
void DruManager::BindUser() {
    ShowAccountCenter();
}

void DruManager::ExitGame() {
    HostCalls::Activity("exit");
}

void DruManager::MarketScore() {
    HostCalls::Activity("goToAppMarket");
}

bool DruManager::IsSupportForum() {
    return HostCalls::Bool(HostCalls::Activity("IsSupportForum"));
}

void DruManager::ShowForum() {
    HostCalls::Activity("showForum");
}

}  // namespace DruSDK
