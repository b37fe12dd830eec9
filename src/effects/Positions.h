#pragma once
// How an effect is placed; the values are stored on templates (there is no 2 or 3).
#include <cstdint>

namespace Kiv::B3::Base {

enum class Positions : int32_t {
    None = 0,
    Person = 1,
    Position = 10,
    PersonPosition = 11,
};

}  // namespace Kiv::B3::Base
