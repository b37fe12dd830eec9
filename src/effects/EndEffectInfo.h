#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/EndEffectInfoBase.h"

namespace Kiv::B3::Base {

class EndEffectInfo : public EndEffectInfoBase {};

}  // namespace Kiv::B3::Base
