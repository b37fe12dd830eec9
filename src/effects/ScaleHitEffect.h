#pragma once
// A hit spark sized to the hit character and turned by a random whole number of degrees.
#include "effects/HitEffect.h"
#include "effects/ScaleHitEffectInfoBase.h"

namespace Kiv::B3::Base {

class ScaleHitEffect : public HitEffect {
public:
    void Init(int32_t id) override;
    void Reset() override;

protected:
    Engine::WeakRef<ScaleHitEffectInfoBase> _scaleHitEffectInfo;
};

}  // namespace Kiv::B3::Base
