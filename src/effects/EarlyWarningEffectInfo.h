#pragma once
// An early-warning marker's record (placed on templates as it is).
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class EarlyWarningEffectInfo : public EffectInfoBase {};

}  // namespace Kiv::B3::Base
