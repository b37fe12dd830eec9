/*
 * Forwards local notifications to static methods of the host class named by kNotificationClass.
 * Awake publishes the component for Instance and sends the host its current activity through init,
 * so pushes made through Instance come after that call. No notification state is kept here;
 * scheduling and removal are left to the host.
 */
#include "platform/PushManager.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "platform/HostCalls.h"
#include "platform/SdkDebugMsg.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
Engine::WeakRef<PushManager> g_instance;
}

void PushManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<PushManager, Engine::Behaviour>("Kiv.PushManager");
    });
}

PushManager* PushManager::Instance() {
    return g_instance.get();
}

void PushManager::Awake() {
    RegisterType();
    g_instance = Engine::WeakRef<PushManager>(this);
    HostCalls::Static(kNotificationClass, "init", {HostCalls::CurrentActivity()});
}

void PushManager::OnDestroy() {
    // Only the component that is still current clears the reference.
    if (g_instance.get() == this) g_instance.reset();
}

void PushManager::PushLocalNotification(const std::string& message, int64_t delay, int repeats) {
    Debugger::Log("B3MainActivity Engine PushLocalNotification message: " + message +
                  ", delay: " + std::to_string(delay) + ", repeats: " + std::to_string(repeats));
    // The delay is passed on unchanged, and repeats is widened so that both numbers travel as
    // 64-bit integers.
    HostCalls::Static(kNotificationClass, "pushMessage", {message, delay, int64_t{repeats}});
}

void PushManager::CancelAllLocalNotifications() {
    Debugger::Log("B3MainActivity Engine CancelAllLocalNotifications");
    HostCalls::Static(kNotificationClass, "removeNotification");
}

void PushManager::SetDebugMsg(const std::string& msg) {
    SdkDebugMsg::Show(msg);
}

}  // namespace Kiv
