/*
 * Publishes the component before starting the bridge, so the bridge's init already finds
 * Instance() set.
 */
#include "frame/platform/PushManager.h"

namespace Kiv {

namespace {
Engine::WeakRef<PushManager> g_instance;
}

PushManager* PushManager::Instance() {
    return g_instance.get();
}

void PushManager::Awake() {
    g_instance = Engine::WeakRef<PushManager>(this);
    if (initBridge) initBridge();
}

void PushManager::OnDestroy() {
    // An older component must not clear a newer one.
    if (g_instance.get() == this) g_instance.reset();
}

}  // namespace Kiv
