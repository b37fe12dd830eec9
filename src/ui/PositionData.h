#pragma once
// A particle emitter's transform and its local position when it was recorded.
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Kiv {

struct PositionData {
    Engine::WeakRef<Engine::Transform> transform;
    Engine::Vector3 beginPosition;
};

}  // namespace Kiv
