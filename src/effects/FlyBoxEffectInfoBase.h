#pragma once
// A flying box's record.
#include "effects/FlyEffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyBoxEffectInfoBase : public FlyEffectInfoBase {
public:
    FlyBoxEffectInfoBase() { _isNotParent = true; }
};

}  // namespace Kiv::B3::Base
