#include "effects/CurveTrajectory.h"

#include <cmath>
#include <numbers>

namespace Kiv::B3::Base {

Engine::Vector3 CurveTrajectory::CalcPosition() {
    const float z = horizontalSpeed * _costTime;
    // A wave without a length is a straight line.
    const float y = wave != 0 ? swing * std::sin(z * 2 * std::numbers::pi_v<float> / wave) : 0;
    return {0, y, z};
}

}  // namespace Kiv::B3::Base
