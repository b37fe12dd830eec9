/*
 * Keeps a short history of logged events and forwards them to the bridge once Init has run. Events
 * logged earlier stay in the history but are not sent later.
 */
#include "frame/platform/AnalyticsManager.h"

#include <nlohmann/json.hpp>

namespace Kiv {

AnalyticsManager& AnalyticsManager::Instance() {
    static AnalyticsManager instance;
    return instance;
}

AnalyticsManager::Bridge& AnalyticsManager::bridge() {
    static Bridge b;
    return b;
}

void AnalyticsManager::Init(const std::string&) {
    _initialised = true;
    if (bridge().init) bridge().init();
}

void AnalyticsManager::LogEvent(const std::string& eventType, const std::string& eventId) {
    _events.emplace_back(eventType, eventId);
    // The 65th event drops the oldest.
    if (_events.size() > 64) _events.pop_front();
    if (_initialised && bridge().track)
        bridge().track(eventType, nlohmann::json{{"eventId", eventId}}.dump());
}

void AnalyticsManager::Reset() {
    // The bound bridge stays; only this object's own state is cleared.
    _initialised = false;
    _events.clear();
}

}  // namespace Kiv
