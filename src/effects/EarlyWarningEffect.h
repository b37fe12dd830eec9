#pragma once
// The warning marker before a strike, at the attacker or at the target point. No timers: it
// ends only when Lua destroys it.
#include "effects/Effect.h"

namespace Kiv::B3::Base {

class EarlyWarningEffect : public Effect {
public:
    void Init(int32_t id) override;
    void SetEffectScale(float x, float y, float z);
};

}  // namespace Kiv::B3::Base
