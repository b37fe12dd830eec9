#pragma once
// The screen-capture component on the kept object "Screenshots" (ioo.screenshots). The headless
// host renders nothing, so it holds no capture operation yet.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class Screenshots : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.Screenshots"; }
};

}  // namespace Kiv
