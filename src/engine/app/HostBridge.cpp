/*
 * Keeps one handler per class name in a mutex-guarded map and forwards each call to the handler
 * found there; registering a name again replaces its handler.
 */
#include "engine/app/HostBridge.h"

#include <map>
#include <mutex>

namespace Engine {

namespace {
std::mutex g_mutex;
std::map<std::string, HostBridge::Handler>& Handlers() {
    static std::map<std::string, HostBridge::Handler> handlers;
    return handlers;
}
}  // namespace

void HostBridge::Register(const std::string& className, Handler handler) {
    std::lock_guard lock(g_mutex);
    Handlers()[className] = std::move(handler);
}

void HostBridge::Unregister(const std::string& className) {
    std::lock_guard lock(g_mutex);
    Handlers().erase(className);
}

std::optional<HostValue> HostBridge::Call(const std::string& className, const std::string& method,
                                          const std::vector<HostValue>& args) {
    Handler handler;
    {
        std::lock_guard lock(g_mutex);
        auto it = Handlers().find(className);
        if (it == Handlers().end()) return std::nullopt;
        // Copied so that the handler runs after the lock is released; it can then register,
        // unregister or call through the bridge itself without deadlocking.
        handler = it->second;
    }
    return handler(method, args);
}

}  // namespace Engine
