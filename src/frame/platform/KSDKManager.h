#pragma once
// The partner SDK bridge: the launch events, the platform channel id, guest login and the
// permission request. No partner SDK exists here; an implementation can be bound (tests bind a
// fake). The start-up creates the component on the kept object "KSDKManager"; the static
// operations work with or without it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class KSdkImplementation {
public:
    virtual ~KSdkImplementation() = default;
    virtual int GetPlatformChannelId() = 0;
    virtual std::string GetTESKChannelId() = 0;
    virtual void LogEvent(int eventType) = 0;
    // Where the SDK sends its answers (scene object and method).
    virtual void SetCallbackObject(const std::string& /*objectName*/,
                                   const std::string& /*method*/) {}
    // Answers later through KSDKManager::OnKSDKCallbackFromPlatform.
    virtual void GuestLogin() {}
    // Answers later through KSDKManager::OnKOtherCallback.
    virtual void RequestPermission(const std::string& /*code*/, const std::string& /*objectName*/,
                                   const std::string& /*method*/) {}
};

class KSDKManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.KSDKManager"; }

    static void BindImplementation(std::shared_ptr<KSdkImplementation> impl);
    // The live component; null before the start-up created it (or after it was destroyed).
    static KSDKManager* Instance();

    // The launch and patch events reach no partner SDK here: the bridge sends nothing for them.
    static void LogEventBeforeGameInitialize() {}
    static void LogEventFinishGameInitialize() {}
    static void LogEventAfterLaunchScreen() {}
    static void LogPatchEvent(const std::string& /*eventName*/,
                              const std::map<std::string, std::string>& /*eventValues*/) {}
    // Forwards to the implementation; nothing without one.
    static void LogEvent(int eventType);
    // -1 without an implementation.
    static int GetPlatformChannelId();
    // "-1" without an implementation.
    static std::string GetTESKChannelId();

    // Stores the callback object name and registers it with the implementation, with the
    // method "OnKSDKCallbackFromPlatform".
    void SetObjectName(const std::string& objectName);
    const std::string& objectName() const { return _objectName; }
    // Logs "GuestLogin failed because sdk did not init" without an implementation.
    void GuestLogin();
    void RequestPermission(const std::string& code);

    // Answers of the SDK, on the main thread: each calls its handler when one is set.
    void OnKSDKCallbackFromPlatform(const std::string& json);
    void OnKOtherCallback(const std::string& json);
    std::function<void(const std::string&)> _KSdkCallback;
    std::function<void(const std::string&)> _KOtherCallback;

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline std::shared_ptr<KSdkImplementation> _impl;
    std::string _objectName;
};

}  // namespace Kiv
