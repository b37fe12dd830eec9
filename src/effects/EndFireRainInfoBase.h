#pragma once
// A fire rain's record: the area and the landing points.
#include <vector>

#include "engine/math/Vector2.h"
#include "effects/EndEffectInfoBase.h"

namespace Kiv::B3::Base {

class EndFireRainInfoBase : public EndEffectInfoBase {
public:
    EndFireRainInfoBase() { _isNotParent = true; }
    float _radius = 3;
    bool _random = true;
    std::vector<Engine::Vector2> _positions;
};

}  // namespace Kiv::B3::Base
