#pragma once
// Analytics events and user properties, sent as static calls on the host's analytics wrapper
// class. Until Init there is no wrapper and the calls send nothing; the newest events are kept
// either way, so that the start-up's milestones can be read back.
#include <deque>
#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace Kiv {

class AnalyticsManager : public Engine::Object {
public:
    std::string TypeName() const override { return "Kiv.AnalyticsManager"; }

    static AnalyticsManager& Instance();
    static std::shared_ptr<AnalyticsManager> InstancePtr();

    // The host's analytics wrapper class.
    static constexpr const char* kWrapperClass = "com.kiv.game.utils.AnalyticsWrap";
    // The wrapper class once Init ran, null before.
    static const char* taWrap() { return _initialised ? kWrapperClass : nullptr; }

    // The channel name is not passed on.
    void Init(const std::string& channelName);
    // "track" (eventType, {"eventId": eventId}).
    void LogEvent(const std::string& eventType, const std::string& eventId);
    void Track(const std::string& eventName, const std::string& jsonStr);
    void Login(const std::string& id, bool isGuest);
    void Logout();
    void SetSuperProperties(const std::string& jsonStr);
    void UnsetSuperProperty(const std::string& key);
    void ClearSuperProperties();
    void TimeEvent(const std::string& eventName);
    void UserSet(const std::string& jsonStr);
    void UserSetOnce(const std::string& jsonStr);
    void UserAdd(const std::string& jsonStr);
    void UserDelete();
    static void SetDebugMsg(const std::string& msg);

    bool initialised() const { return _initialised; }
    // The newest LogEvent calls (at most 64), oldest first.
    const std::deque<std::pair<std::string, std::string>>& events() const { return _events; }
    // Back to the state before Init.
    void Reset();

private:
    static inline bool _initialised = false;
    // Read by tests only: events before Init reach no host; the start-up tests have none.
    std::deque<std::pair<std::string, std::string>> _events;
};

}  // namespace Kiv
