#pragma once
// Damage-material thresholds of one key: parallel lists, in the order Lua added them.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::B3::Base {

struct ExplodeConfig {
    std::vector<int32_t> hpList;
    std::vector<std::string> pathList;
};

}  // namespace Kiv::B3::Base
