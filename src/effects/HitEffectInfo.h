#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/HitEffectInfoBase.h"

namespace Kiv::B3::Base {

class HitEffectInfo : public HitEffectInfoBase {};

}  // namespace Kiv::B3::Base
