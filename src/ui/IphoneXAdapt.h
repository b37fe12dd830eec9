#pragma once
// Fits a panel to notched and wide screens: on a notched screen its rect keeps 4 % of the width
// free on each side; on a screen wider than 16:9 a full-screen layer is scaled up by the aspect.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class IphoneXAdapt : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.IphoneXAdapt"; }

    Engine::WeakRef<Engine::GameObject> _fullNego;

    static constexpr Engine::Vector2 kIpxAnchorMin{0.04f, 0};
    static constexpr Engine::Vector2 kIpxAnchorMax{0.96f, 1};
    // Computed by the first instance of a run.
    static bool _initScale;
    static Engine::Vector3 ipxScale;

    static void RegisterType();

protected:
    void Awake() override;
};

}  // namespace Kiv
