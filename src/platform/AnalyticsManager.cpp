/*
 * Turns each analytics request into a static host call, with properties travelling as JSON text
 * that is not parsed here. The sending methods go through Wrap, which asks taWrap for the class
 * and drops the call while that is null. The flag behind taWrap is static, whereas the event list
 * belongs to the object.
 */
#include "platform/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "platform/HostCalls.h"
#include "platform/SdkDebugMsg.h"

namespace Kiv {

namespace {

void Wrap(const std::string& method, const std::vector<Engine::HostValue>& args = {}) {
    if (const char* wrap = AnalyticsManager::taWrap()) HostCalls::Static(wrap, method, args);
}

}  // namespace

std::shared_ptr<AnalyticsManager> AnalyticsManager::InstancePtr() {
    static const std::shared_ptr<AnalyticsManager> instance = std::make_shared<AnalyticsManager>();
    return instance;
}

AnalyticsManager& AnalyticsManager::Instance() {
    return *InstancePtr();
}

void AnalyticsManager::Init(const std::string&) {
    // Calls the host directly, because Wrap would drop the call while the flag is still false.
    HostCalls::Static(kWrapperClass, "init", {HostCalls::CurrentActivity()});
    _initialised = true;
}

void AnalyticsManager::LogEvent(const std::string& eventType, const std::string& eventId) {
    _events.emplace_back(eventType, eventId);
    // The 65th event pushes out the first.
    if (_events.size() > 64) _events.pop_front();
    // Building the object through the JSON library escapes quotes in the id; an id of start
    // becomes {"eventId":"start"}.
    Wrap("track", {eventType, nlohmann::json{{"eventId", eventId}}.dump()});
}

void AnalyticsManager::Track(const std::string& eventName, const std::string& jsonStr) {
    Wrap("track", {eventName, jsonStr});
}
void AnalyticsManager::Login(const std::string& id, bool isGuest) {
    Wrap("login", {id, isGuest});
}
void AnalyticsManager::Logout() {
    Wrap("logout");
}
void AnalyticsManager::SetSuperProperties(const std::string& jsonStr) {
    Wrap("setSuperProperties", {jsonStr});
}
void AnalyticsManager::UnsetSuperProperty(const std::string& key) {
    Wrap("unsetSuperProperty", {key});
}
void AnalyticsManager::ClearSuperProperties() {
    Wrap("clearSuperProperties");
}
void AnalyticsManager::TimeEvent(const std::string& eventName) {
    Wrap("timeEvent", {eventName});
}
void AnalyticsManager::UserSet(const std::string& jsonStr) {
    Wrap("userSet", {jsonStr});
}
void AnalyticsManager::UserSetOnce(const std::string& jsonStr) {
    Wrap("userSetOnce", {jsonStr});
}
void AnalyticsManager::UserAdd(const std::string& jsonStr) {
    Wrap("userAdd", {jsonStr});
}
void AnalyticsManager::UserDelete() {
    Wrap("userDelete");
}

void AnalyticsManager::SetDebugMsg(const std::string& msg) {
    SdkDebugMsg::Show(msg);
}

// Local state only: the host is not told, and later calls are dropped until Init runs again.
void AnalyticsManager::Reset() {
    _initialised = false;
    _events.clear();
}

}  // namespace Kiv
