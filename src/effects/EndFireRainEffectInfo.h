#pragma once
// The fire rain's record on templates: its falling item, landing effect and area marker.
#include <memory>

#include "engine/core/Object.h"
#include "effects/EndFireRainInfoBase.h"

namespace Kiv::B3::Base {

class EndFireRainEffectInfo : public EndFireRainInfoBase {
public:
    // Object templates: Template assets or live scene objects.
    std::shared_ptr<Engine::Object> _fireRain;
    std::shared_ptr<Engine::Object> _endEffect;
    std::shared_ptr<Engine::Object> _circleEffect;
};

}  // namespace Kiv::B3::Base
