#pragma once
// A zigzag of `count` tent-shaped legs of equal length, each with a random apex angle, on
// alternating sides of the straight line; straight on past the last leg.
#include <cstdint>
#include <vector>

#include "effects/Trajectory.h"

namespace Kiv::B3::Base {

class PolygonalTrajectory : public Trajectory {
public:
    int32_t count = 0;
    float maxAngle = 179;
    float minAngle = 1;

    void Start() override;
    Engine::Vector3 CalcPosition() override;

private:
    float _distance = 0;
    float _blockDistance = 0;
    // Half of each leg's apex angle, radians.
    std::vector<float> _angles;
    int32_t _curBlock = 0;
};

}  // namespace Kiv::B3::Base
