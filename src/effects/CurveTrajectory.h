#pragma once
// A sine wave along the ground direction at a set horizontal speed.
#include "effects/Trajectory.h"

namespace Kiv::B3::Base {

class CurveTrajectory : public Trajectory {
public:
    float wave = 1;
    float swing = 0;

    Engine::Vector3 CalcPosition() override;
};

}  // namespace Kiv::B3::Base
