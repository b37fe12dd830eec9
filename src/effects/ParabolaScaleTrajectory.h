#pragma once
// An arc that grows its object from nothing to its full scale over the flight and lands it on
// the target.
#include "effects/ParabolaTrajectory.h"

namespace Kiv::B3::Base {

class ParabolaScaleTrajectory : public ParabolaTrajectory {
public:
    float m_scaleParam = 1;

    void Init() override;
    void Update() override;
    void OnFinish() override;

private:
    Engine::Vector3 _scaleVec3{1, 1, 1};
};

}  // namespace Kiv::B3::Base
