#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/BuffEffectInfoBase.h"

namespace Kiv::B3::Base {

class BuffEffectInfo : public BuffEffectInfoBase {};

}  // namespace Kiv::B3::Base
