#pragma once
// What an effect's end animation does.
#include <cstdint>

namespace Kiv::B3::Base {

enum class AnimateType : int32_t { None = 1, Scale = 2, Alpha = 3, Animate = 4, Delegates = 5 };

}  // namespace Kiv::B3::Base
