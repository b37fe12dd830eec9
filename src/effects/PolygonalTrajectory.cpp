/*
 * Start splits the distance into legs and draws their angles; CalcPosition follows them by
 * _curBlock, which it advances itself, so it is meant to run once per step with growing time.
 */
#include "effects/PolygonalTrajectory.h"

#include <cmath>

#include "engine/math/Random.h"

namespace Kiv::B3::Base {

void PolygonalTrajectory::Start() {
    Trajectory::Start();
    _distance = Engine::Vector3::Distance(startPosition, targetPosition);
    _blockDistance = count > 0 ? _distance / count : 0;
    _angles.clear();
    for (int32_t i = 0; i < count; ++i)
        _angles.push_back(Engine::Random::Range(minAngle, maxAngle) * 0.017453292f * 0.5f);
    _curBlock = 0;
}

Engine::Vector3 PolygonalTrajectory::CalcPosition() {
    const float z = horizontalSpeed * _costTime;
    if (count <= 0 || _curBlock >= static_cast<int32_t>(_angles.size())) return {0, 0, z};
    const float L = _blockDistance;
    const float e = L * static_cast<float>(_curBlock);
    const float alpha = _angles[static_cast<size_t>(_curBlock)];
    const float s = _curBlock % 2 == 0 ? 1.0f : -1.0f;
    // With L = 4 and a 90 degree apex, y climbs to 2 at mid-leg and returns to 0. Angles near 0
    // make very tall legs.
    const float y =
        z <= e + L / 2 ? s * (z - e) / std::tan(alpha) : s * (e + L - z) / std::tan(alpha);
    if (z > e + L) ++_curBlock;
    return {0, y, z};
}

}  // namespace Kiv::B3::Base
