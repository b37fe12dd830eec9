#pragma once
// A cast flash's record.
#include "effects/EffectInfoLifeTimeBase.h"

namespace Kiv::B3::Base {

class CastEffectInfoBase : public EffectInfoLifeTimeBase {
public:
    bool _rotateToTarget = false;
    float _startHitTime = 0;
    bool _useWorldPosition = false;
};

}  // namespace Kiv::B3::Base
