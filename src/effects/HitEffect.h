#pragma once
// The spark on the hit character, at a random offset; it counts its delay and life and reports
// only its finish.
#include "effects/Effect.h"
#include "effects/HitEffectInfoBase.h"

namespace Kiv::B3::Base {

class HitEffect : public Effect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;

protected:
    Engine::WeakRef<HitEffectInfoBase> _hitEffectInfo;
    bool _start = false;
};

}  // namespace Kiv::B3::Base
