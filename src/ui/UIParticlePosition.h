#pragma once
// Spreads the particle emitters below it apart on screens larger than the design size in both
// directions and relatively taller than it, once at start.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "ui/PositionData.h"

namespace Kiv {

class UIParticlePosition : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIParticlePosition"; }

    float designWidth = 1280;
    float designHeight = 720;
    float widthRadio = 1;
    float heightRadio = 1;
    std::vector<PositionData> positionDatas;

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Kiv
