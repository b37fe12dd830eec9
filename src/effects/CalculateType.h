#pragma once
// How an end animation runs from its start to its end value.
#include <cstdint>

namespace Kiv::B3::Base {

enum class CalculateType : int32_t { Linear = 1, Interpolate = 2 };

}  // namespace Kiv::B3::Base
