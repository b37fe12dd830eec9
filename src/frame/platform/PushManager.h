#pragma once
// The local-notification component on the kept object "PushManager". No notification service
// exists here: when created it becomes the instance and starts the bound bridge, if any.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class PushManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.PushManager"; }

    // The live component, or null.
    static PushManager* Instance();
    // The notification bridge's "init"; none on this host.
    static inline std::function<void()> initBridge;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kiv
