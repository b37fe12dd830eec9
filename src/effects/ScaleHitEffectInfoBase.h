#pragma once
// A scaled hit spark's record: degrees of random yaw.
#include <cstdint>

#include "effects/HitEffectInfoBase.h"

namespace Kiv::B3::Base {

class ScaleHitEffectInfoBase : public HitEffectInfoBase {
public:
    int32_t _rotationAngle = 0;
};

}  // namespace Kiv::B3::Base
