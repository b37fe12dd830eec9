#pragma once
// A scene effect's record; it is placed without a parent by default.
#include "effects/EffectInfoLifeTimeBase.h"

namespace Kiv::B3::Base {

class SceneEffectInfoBase : public EffectInfoLifeTimeBase {
public:
    SceneEffectInfoBase() { _isNotParent = true; }
};

}  // namespace Kiv::B3::Base
