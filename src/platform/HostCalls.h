#pragma once
// Calls into the host application as the bridges make them, and reading its answers.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HostBridge.h"

namespace Kiv::HostCalls {

// A method of the host's current activity.
inline std::optional<Engine::HostValue> Activity(const std::string& method,
                                                 const std::vector<Engine::HostValue>& args = {}) {
    return Engine::HostBridge::Call(Engine::HostBridge::kCurrentActivity, method, args);
}

// A static method of a named host class.
inline std::optional<Engine::HostValue> Static(const std::string& className,
                                               const std::string& method,
                                               const std::vector<Engine::HostValue>& args = {}) {
    return Engine::HostBridge::Call(className, method, args);
}

// The host's bool; false when it gave none.
inline bool Bool(const std::optional<Engine::HostValue>& answer) {
    if (!answer) return false;
    if (const bool* b = std::get_if<bool>(&*answer)) return *b;
    return false;
}

// The host's text, or nullopt when it gave none.
inline std::optional<std::string> Text(const std::optional<Engine::HostValue>& answer) {
    if (!answer) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(&*answer)) return *s;
    return std::nullopt;
}

// The host's reference to its current activity, passed as an argument to static host methods.
inline Engine::HostValue CurrentActivity() {
    return std::string(Engine::HostBridge::kCurrentActivity);
}

}  // namespace Kiv::HostCalls
