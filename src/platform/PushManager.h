#pragma once
// Local notifications through the host's local-notification class, on the kept object
// "PushManager". The topic and tag operations have no service behind them on this build.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class PushManager : public Engine::Behaviour {
public:
    using Callback = std::function<void(const std::string&)>;

    std::string TypeName() const override { return "Kiv.PushManager"; }
    static void RegisterType();

    // The live component, or null.
    static PushManager* Instance();

    static constexpr const char* kNotificationClass = "com.kiv.game.LocalNotification";

    void PushLocalNotification(const std::string& message, int64_t delay, int repeats);
    void CancelAllLocalNotifications();
    // Accepted and ignored.
    void CancelLocalNotification(const std::string& messageId) {}
    void Subscribe(const std::string& topic) {}
    void Unsubscribe(const std::string& topic) {}
    void SetTags(const std::string& tagStr) {}
    void DelTags(const std::string& tagStr) {}
    void GetTags() {}
    static void SetDebugMsg(const std::string& msg);

    // Settable by Lua; nothing in the client calls it.
    Callback _messageCallback;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kiv
