#pragma once
// A flying effect's record; _trace and _chainTime are carried for the content only.
#include <vector>

#include "effects/TraceType.h"
#include "effects/EffectInfoBase.h"

namespace Kiv::B3::Base {

class FlyEffectInfoBase : public EffectInfoBase {
public:
    FlyEffectInfoBase() { _isNotParent = true; }
    TraceType _trace = TraceType::None;
    std::vector<float> _chainTime;
};

}  // namespace Kiv::B3::Base
