/*
 * Connects the live component and the static calls to one shared SDK implementation, and passes
 * the SDK's answers to the handlers. Awake publishes the component through a weak reference and
 * OnDestroy withdraws it. Requests go out through the implementation; answers come back as
 * messages addressed by object and method name.
 */
#include "frame/platform/KSDKManager.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
Engine::WeakRef<KSDKManager> g_instance;
}

void KSDKManager::BindImplementation(std::shared_ptr<KSdkImplementation> impl) {
    _impl = std::move(impl);
}

KSDKManager* KSDKManager::Instance() {
    return g_instance.get();
}

void KSDKManager::RegisterType() {
    static std::once_flag once;
    // Runs once per process, however many components awake. The message names must match the
    // strings that SetObjectName and RequestPermission give to the implementation, or the answers
    // find no method.
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<KSDKManager, Engine::Behaviour>("Kiv.KSDKManager")
            .Message("OnKSDKCallbackFromPlatform", &KSDKManager::OnKSDKCallbackFromPlatform)
            .Message("OnKOtherCallback", &KSDKManager::OnKOtherCallback);
    });
}

void KSDKManager::Awake() {
    RegisterType();
    g_instance = Engine::WeakRef<KSDKManager>(this);
}

void KSDKManager::OnDestroy() {
    // A newer component may have taken over the reference, so an older one must not clear it.
    if (g_instance.get() == this) g_instance.reset();
}

void KSDKManager::LogEvent(int eventType) {
    if (_impl) _impl->LogEvent(eventType);
}

int KSDKManager::GetPlatformChannelId() {
    return _impl ? _impl->GetPlatformChannelId() : -1;
}

std::string KSDKManager::GetTESKChannelId() {
    return _impl ? _impl->GetTESKChannelId() : "-1";
}

void KSDKManager::SetObjectName(const std::string& objectName) {
    _objectName = objectName;
    // An implementation bound after this call is not told the name.
    if (_impl) _impl->SetCallbackObject(objectName, "OnKSDKCallbackFromPlatform");
}

void KSDKManager::GuestLogin() {
    if (!_impl) {
        Debugger::LogError("GuestLogin failed because sdk did not init");
        return;
    }
    _impl->GuestLogin();
}

void KSDKManager::RequestPermission(const std::string& code) {
    // Passes the name stored by SetObjectName, so that call has to come first.
    if (_impl) _impl->RequestPermission(code, _objectName, "OnKOtherCallback");
}

void KSDKManager::OnKSDKCallbackFromPlatform(const std::string& json) {
    // The handler may clear itself.
    if (auto handler = _KSdkCallback) handler(json);
}

void KSDKManager::OnKOtherCallback(const std::string& json) {
    // The local copy keeps the function alive while it runs, even if it replaces the member.
    if (auto handler = _KOtherCallback) handler(json);
}

}  // namespace Kiv
