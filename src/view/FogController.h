#pragma once
// Fog for one camera: the scene's fog switch is set to isEnable while this camera renders and
// put back afterwards, so other cameras keep the scene's setting.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class FogController : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.FogController"; }

    bool isEnable = false;

protected:
    void OnPreRender() override;
    void OnPostRender() override;

private:
    bool fogState = false;
};

}  // namespace Kiv
