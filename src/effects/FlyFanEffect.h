#pragma once
// A fan-shaped trigger volume turned towards the target (or the default position) that reports
// once the ids of the characters inside it, then ends after its end-hit time.
#include "effects/FlyFanEffectInfoBase.h"
#include "effects/VolumeShotEffect.h"
#include "engine/physics/BoxCollider.h"

namespace Kiv::B3::Base {

class FlyFanEffect : public VolumeShotEffect {
public:
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;

protected:
    void InitActive();
    // The target, unless it is the attacker itself.
    Character* AimedTarget() const;

    Engine::WeakRef<FlyFanEffectInfoBase> _flyFanEffectInfo;
    float _effectBeat = 0;
    Engine::WeakRef<Engine::BoxCollider> _boxCollider;
};

}  // namespace Kiv::B3::Base
