#pragma once
// A buff visual's record.
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class BuffEffectInfoBase : public EffectInfoBase {
public:
    float _lifeTime = 0;
    // An object template: a Template asset or a live scene object.
    std::shared_ptr<Engine::Object> _endBuffEffect;
    bool _scaleAsTarget = false;
    int32_t _rotationAngle = 0;
};

}  // namespace Kiv::B3::Base
