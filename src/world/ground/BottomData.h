#pragma once
// The footprint of one or more quads on the ground (four corners each) with the atlas pages of
// its plate and its shadow.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace Kiv {

struct BottomData {
    std::vector<Engine::Vector3> edgPos;
    int32_t bottomIndex = 0;
    int32_t sIndex = 0;
};

}  // namespace Kiv
