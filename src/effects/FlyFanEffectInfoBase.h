#pragma once
// A flying fan's record.
#include "effects/FlyEffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyFanEffectInfoBase : public FlyEffectInfoBase {
public:
    FlyFanEffectInfoBase() { _isNotParent = true; }
    float _startHitTime = 0;
};

}  // namespace Kiv::B3::Base
