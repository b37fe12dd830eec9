#pragma once
// An area effect's record: beat, start-hit and life times.
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class EndEffectInfoBase : public EffectInfoBase {
public:
    EndEffectInfoBase() { _isNotParent = true; }
    float _beat = 0;
    float _startHitTime = 0;
    float _lifeTime = 0;
};

}  // namespace Kiv::B3::Base
