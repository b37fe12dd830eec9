#pragma once
// The configuration record every effect template carries: where on a character the effect goes,
// how it is placed, and its delay and end-hit times. The kinds' records derive from it; their
// values come from the template, the constructors give only the defaults of a new record.
#include "effects/Joints.h"
#include "effects/Positions.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv::B3::Base {

class EffectInfoBase : public Engine::Behaviour {
public:
    // The whole record family, with its fields, so that templates can name them.
    static void RegisterTypes();

    Joints _joint = Joints::None;
    Positions _pointion = Positions::None;
    // World offset in the position modes and unparented placement, local when on a joint.
    Engine::Vector3 _offsetPosition;
    bool _isNotParent = false;
    bool _isRotationAsAttacker = false;
    bool _isRotationToTarget = false;
    bool _isOnUi = false;
    float _delayTime = 0;
    float _endHitTime = 0;
};

}  // namespace Kiv::B3::Base
