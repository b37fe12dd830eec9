#pragma once
// The fire effect of one key: shown from `percent` hit points down.
#include <cstdint>
#include <string>

namespace Kiv::B3::Base {

struct BurningConfig {
    int32_t percent = 0;
    std::string path;
};

}  // namespace Kiv::B3::Base
