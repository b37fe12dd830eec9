#pragma once
// The Android host application as the bridges meet it, for a machine that has none: it takes
// the client's calls by class and method name (recording each one and answering what the test
// set), remembers where the client asked SDK answers to go, and sends its answers to scene
// objects by name and method, as the host does.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/HostBridge.h"
#include "engine/core/GameObject.h"

namespace KivTest {

class FakeHost {
public:
    struct Call {
        std::string cls, method;
        std::vector<Engine::HostValue> args;
        std::string Text(size_t i) const {
            return i < args.size() && std::holds_alternative<std::string>(args[i])
                       ? std::get<std::string>(args[i])
                       : std::string("<not text>");
        }
    };

    static constexpr const char* kSdkCallback = "com.kiv.game.utils.SDKCallback";
    static constexpr const char* kAnalytics = "com.kiv.game.utils.AnalyticsWrap";
    static constexpr const char* kNotification = "com.kiv.game.LocalNotification";
    static constexpr const char* kEnvironment = "android.os.Environment";

    FakeHost() {
        for (const char* cls : kClasses) {
            const std::string name = cls;
            Engine::HostBridge::Register(name,
                                         [this, name](const std::string& method,
                                                      const std::vector<Engine::HostValue>& args) {
                                             return Take(name, method, args);
                                         });
        }
    }
    ~FakeHost() {
        for (const char* cls : kClasses) Engine::HostBridge::Unregister(cls);
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // What a method answers ("class.method" or just "method" of the current activity).
    std::map<std::string, Engine::HostValue> answers;
    // Runs after each call is recorded (a host that answers at once, or fails).
    std::function<void(const Call&)> react;
    std::vector<Call> calls;

    std::vector<Call> CallsTo(const std::string& method) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }

    // Sends text to the method of the scene object named objectName; false when no such
    // object is active.
    static bool Send(const std::string& objectName, const std::string& method,
                     const std::string& text) {
        auto go = Engine::GameObject::Find(objectName);
        if (!go) return false;
        go->SendMessage(method, Engine::Value(text), Engine::SendMessageOptions::RequireReceiver);
        return true;
    }

    // An SDK answer, sent where SDKCallback.SetObjectName pointed; false when never set.
    bool SdkAnswer(const std::string& text) const {
        if (_sdkObject.empty()) return false;
        return Send(_sdkObject, _sdkMethod, text);
    }

private:
    static constexpr const char* kClasses[] = {Engine::HostBridge::kCurrentActivity, kSdkCallback,
                                               kAnalytics, kNotification, kEnvironment};

    Engine::HostValue Take(const std::string& cls, const std::string& method,
                           const std::vector<Engine::HostValue>& args) {
        calls.push_back({cls, method, args});
        if (cls == kSdkCallback && method == "SetObjectName" && args.size() == 2) {
            _sdkObject = std::get<std::string>(args[0]);
            _sdkMethod = std::get<std::string>(args[1]);
        }
        if (react) {
            const Call call = calls.back();  // a copy: the reaction may call again
            react(call);
        }
        const std::string key =
            cls == Engine::HostBridge::kCurrentActivity ? method : cls + "." + method;
        auto it = answers.find(key);
        return it == answers.end() ? Engine::HostValue{} : it->second;
    }

    std::string _sdkObject, _sdkMethod;
};

}  // namespace KivTest
