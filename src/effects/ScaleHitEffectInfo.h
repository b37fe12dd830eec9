#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/ScaleHitEffectInfoBase.h"

namespace Kiv::B3::Base {

class ScaleHitEffectInfo : public ScaleHitEffectInfoBase {};

}  // namespace Kiv::B3::Base
