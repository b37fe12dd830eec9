#pragma once
// A hit spark's record: a random offset box around the hit point.
#include "engine/math/Vector3.h"
#include "effects/EffectInfoLifeTimeBase.h"

namespace Kiv::B3::Base {

class HitEffectInfoBase : public EffectInfoLifeTimeBase {
public:
    Engine::Vector3 _minOffset;
    Engine::Vector3 _maxOffset;
};

}  // namespace Kiv::B3::Base
