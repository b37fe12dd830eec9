#pragma once
// Where a flying box aims: only Target changes anything (the target's position instead of the
// default one).
#include <cstdint>

namespace Kiv::B3::Base {

class FlyBoxEffectType {
public:
    enum Value : int32_t { None = 0, Direct = 1, Target = 2 };
};

}  // namespace Kiv::B3::Base
