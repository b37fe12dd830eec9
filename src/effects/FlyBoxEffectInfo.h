#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/FlyBoxEffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyBoxEffectInfo : public FlyBoxEffectInfoBase {};

}  // namespace Kiv::B3::Base
