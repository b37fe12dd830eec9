#pragma once
// A chant's record.
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class ChantEffectInfoBase : public EffectInfoBase {};

}  // namespace Kiv::B3::Base
