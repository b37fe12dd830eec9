#pragma once
// The record placed on templates; it adds nothing to its base.
#include "effects/SceneEffectInfoBase.h"

namespace Kiv::B3::Base {

class SceneEffectInfo : public SceneEffectInfoBase {};

}  // namespace Kiv::B3::Base
