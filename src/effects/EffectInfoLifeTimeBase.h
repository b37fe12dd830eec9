#pragma once
// A record with a life time (the timed kinds).
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class EffectInfoLifeTimeBase : public EffectInfoBase {
public:
    float _lifeTime = 0;
};

}  // namespace Kiv::B3::Base
