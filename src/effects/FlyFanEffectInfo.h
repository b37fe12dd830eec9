#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/FlyFanEffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyFanEffectInfo : public FlyFanEffectInfoBase {};

}  // namespace Kiv::B3::Base
