#pragma once
// The analytics front end. No analytics service exists here: the events go to the bound bridge
// when there is one, and the last ones are kept so that the start-up's milestones can be read.
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace Kiv {

class AnalyticsManager {
public:
    static AnalyticsManager& Instance();

    // The bridge's "init" and "track" (event type, JSON {"eventId": id}); none on this host.
    struct Bridge {
        std::function<void()> init;
        std::function<void(const std::string& eventType, const std::string& json)> track;
    };
    static Bridge& bridge();

    // The channel name is not passed on.
    void Init(const std::string& channelName);
    void LogEvent(const std::string& eventType, const std::string& eventId);

    bool initialised() const { return _initialised; }
    // The newest events (at most 64), oldest first.
    const std::deque<std::pair<std::string, std::string>>& events() const { return _events; }
    void Reset();

private:
    bool _initialised = false;
    std::deque<std::pair<std::string, std::string>> _events;
};

}  // namespace Kiv
