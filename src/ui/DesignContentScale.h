#pragma once
// Renders devices larger than the design size (1280 x 720, widened or heightened to the screen's
// aspect) at that size. Each focus gain re-applies it with the lowest bit of the width flipped,
// so the resolution always changes and the device takes it again.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class DesignContentScale : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.DesignContentScale"; }

    // 0 on the template: computed from the device at the first focus.
    int scaleWidth = 0;
    int scaleHeight = 0;

    static void RegisterType();

protected:
    void OnApplicationFocus(bool focus) override;
};

}  // namespace Kiv
