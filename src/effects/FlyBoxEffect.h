#pragma once
// A level flying box: its projectile flies at the start height to the default position (or the
// target's), and every frame until it lands Lua hears the ids of the characters its trigger
// volume touches.
#include "effects/FlyBoxEffectInfoBase.h"
#include "effects/FlyBoxEffectType.h"
#include "effects/VolumeShotEffect.h"

namespace Kiv::B3::Base {

class FlyBoxEffect : public VolumeShotEffect {
public:
    // A FlyBoxEffectType value; set before Init.
    void SetEffectType(int32_t type) { _effectType = type; }
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;

protected:
    // Places and launches the box; false when the effect finished instead.
    bool InitActive();

    Engine::WeakRef<FlyBoxEffectInfoBase> _flyBoxEffectInfo;
    bool _start = false;
    int32_t _effectType = FlyBoxEffectType::None;
    Engine::Vector3 _targetPos;
};

}  // namespace Kiv::B3::Base
