/*
 * Tracks the live payment component through a weak reference and passes its object name to the
 * bound implementation.
 */
#include "frame/platform/PaySDKManager.h"

namespace Kiv {

namespace {
Engine::WeakRef<PaySDKManager> g_instance;
}

void PaySDKManager::BindImplementation(std::shared_ptr<PaySdkImplementation> impl) {
    _impl = std::move(impl);
}

PaySDKManager* PaySDKManager::Instance() {
    return g_instance.get();
}

void PaySDKManager::Awake() {
    g_instance = Engine::WeakRef<PaySDKManager>(this);
}

void PaySDKManager::OnDestroy() {
    // Leaves the reference alone when a newer component has replaced this one.
    if (g_instance.get() == this) g_instance.reset();
}

void PaySDKManager::SetObjectName(const std::string& objectName) {
    _objectName = objectName;
    // Bind the implementation first: one bound later does not receive the name.
    if (_impl) _impl->SetCallbackObject(objectName, "OnPaySDKCallbackFromPlatform");
}

}  // namespace Kiv
