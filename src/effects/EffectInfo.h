#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class EffectInfo : public EffectInfoBase {};

}  // namespace Kiv::B3::Base
