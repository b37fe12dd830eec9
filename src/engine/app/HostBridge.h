#pragma once
// Calls from the client to the device's host code (on a phone: methods of the host activity) by
// class and method name. A test or a stand-in host registers a handler per class; with none
// registered a call answers nothing and the caller uses its default.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

using HostValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

class HostBridge {
public:
    using Handler =
        std::function<HostValue(const std::string& method, const std::vector<HostValue>& args)>;

    // The class whose methods the client calls on the running activity.
    static constexpr const char* kCurrentActivity = "currentActivity";

    static void Register(const std::string& className, Handler handler);
    static void Unregister(const std::string& className);
    // The handler's answer, or nullopt when no handler is registered for the class.
    static std::optional<HostValue> Call(const std::string& className, const std::string& method,
                                         const std::vector<HostValue>& args = {});
};

}  // namespace Engine
