/*
 * Layers a scale on the base arc: zero at Init, then a share of m_scaleParam that follows the
 * elapsed time.
 */
#include "effects/ParabolaScaleTrajectory.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

void ParabolaScaleTrajectory::Init() {
    ParabolaTrajectory::Init();
    transform()->set_localScale({0, 0, 0});
}

void ParabolaScaleTrajectory::Update() {
    if (!_isRunning) return;
    ParabolaTrajectory::Update();
    const float part = totalTime > 0 ? _costTime / totalTime : 1;
    // Halfway through, a m_scaleParam of 2 gives scale 1.
    transform()->set_localScale(_scaleVec3 * (m_scaleParam * part));
}

void ParabolaScaleTrajectory::OnFinish() {
    ParabolaTrajectory::OnFinish();
    // The base finish may have destroyed the object.
    if (gameObject() && !gameObject()->IsDestroyed()) transform()->set_position(targetPosition);
}

}  // namespace Kiv::B3::Base
