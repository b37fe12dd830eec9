/*
 * Keeps one weak reference to the MeshBatchManager that woke last and hands it out through
 * Instance(), which yields null before Awake.
 */
#include "view/MeshBatchManager.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
Engine::WeakRef<MeshBatchManager>& Current() {
    static auto* ref = new Engine::WeakRef<MeshBatchManager>();
    return *ref;
}
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<MeshBatchManager, Engine::Behaviour>(
        "Kiv.MeshBatchManager");
    return true;
}();
}  // namespace

MeshBatchManager* MeshBatchManager::Instance() {
    return Current().get();
}

void MeshBatchManager::Awake() {
    Current() = Engine::WeakRef<MeshBatchManager>(this);
}

void MeshBatchManager::OnDestroy() {
    // A newer instance may have replaced this one, so only the current holder clears the
    // reference.
    if (Current().get() == this) Current().reset();
}

}  // namespace Kiv
