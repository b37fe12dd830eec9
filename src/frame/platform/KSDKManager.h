#pragma once
// The partner SDK bridge, as far as the start-up needs it: the launch events and the platform
// channel id. No partner SDK exists here; an implementation can be bound (tests bind a fake).
#include <memory>
#include <string>

namespace Kiv {

class KSdkImplementation {
public:
    virtual ~KSdkImplementation() = default;
    virtual int GetPlatformChannelId() = 0;
    virtual std::string GetTESKChannelId() = 0;
    virtual void LogEvent(int eventType) = 0;
};

class KSDKManager {
public:
    static void BindImplementation(std::shared_ptr<KSdkImplementation> impl);

    static void LogEventBeforeGameInitialize() {}
    static void LogEventFinishGameInitialize() {}
    static void LogEventAfterLaunchScreen() {}
    // Forwards to the implementation; nothing without one.
    static void LogEvent(int eventType);
    // -1 without an implementation.
    static int GetPlatformChannelId();
    // "-1" without an implementation.
    static std::string GetTESKChannelId();

private:
    static inline std::shared_ptr<KSdkImplementation> _impl;
};

}  // namespace Kiv
