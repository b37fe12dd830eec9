#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/FlyEffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyEffectInfo : public FlyEffectInfoBase {};

}  // namespace Kiv::B3::Base
