#pragma once
// Relays camera-shake requests from a model's animation events to the callbacks Lua set.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "util/Util.h"

namespace Kiv {

class CamEventCaller : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CamEventCaller"; }

    Util::VoidDelegateXArgs shakeMethod;
    Util::VoidDelegateXArgs shakeByBuildingMethod;

    // The object's caller, added when missing.
    static std::shared_ptr<CamEventCaller> Get(Engine::GameObject* go);

    // Ids above 0 only: shakeMethod hears [id].
    void CallCamShake(int id);
    // shakeByBuildingMethod hears [building id, level].
    void CallCamShakeByBuilding(const std::string& buildingId, int level);

protected:
    void OnDestroy() override;
};

}  // namespace Kiv
