#pragma once
// Shifts the offset of its camera's frozen blur with the device's tilt (a parallax look).
#include <string>

#include "engine/core/Behaviour.h"
#include "view/GaussianBlurEx.h"

namespace Kiv {

class GravityCamera2 : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.GravityCamera2"; }

    float border = 0.2f;
    bool reverse = false;
    float dirX = 0, dirY = 0;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::WeakRef<GaussianBlurEx> _gaussianBlur;
};

}  // namespace Kiv
