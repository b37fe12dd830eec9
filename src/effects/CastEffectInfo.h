#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/CastEffectInfoBase.h"

namespace Kiv::B3::Base {

class CastEffectInfo : public CastEffectInfoBase {};

}  // namespace Kiv::B3::Base
