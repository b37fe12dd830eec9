/*
 * Passes shake requests to two optional callbacks, packing the arguments into a value list. A
 * request without a callback is dropped.
 */
#include "view/CamEventCaller.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    // The message entry makes CallCamShake reachable by its name.
    Engine::TypeRegistry::Get()
        .Register<CamEventCaller, Engine::Behaviour>("Kiv.CamEventCaller")
        .Message("CallCamShake", &CamEventCaller::CallCamShake);
    return true;
}();
}  // namespace

std::shared_ptr<CamEventCaller> CamEventCaller::Get(Engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto c = go->GetComponent<CamEventCaller>()) return c;
    return go->AddComponent<CamEventCaller>();
}

void CamEventCaller::CallCamShake(int id) {
    if (id <= 0 || !shakeMethod) return;
    // Called through a copy, because the callback may replace or clear shakeMethod while it runs.
    auto cb = shakeMethod;
    cb({Engine::Value(id)});
}

void CamEventCaller::CallCamShakeByBuilding(const std::string& buildingId, int level) {
    if (!shakeByBuildingMethod) return;
    auto cb = shakeByBuildingMethod;
    cb({Engine::Value(buildingId), Engine::Value(level)});
}

void CamEventCaller::OnDestroy() {
    // Releases whatever the callbacks captured, even if something still holds this component.
    shakeMethod = nullptr;
    shakeByBuildingMethod = nullptr;
}

}  // namespace Kiv
