#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/ChantEffectInfoBase.h"

namespace Kiv::B3::Base {

class ChantEffectInfo : public ChantEffectInfoBase {};

}  // namespace Kiv::B3::Base
