#pragma once
// The cast flash at the attacker (or at a world start point), turned to the target if its record
// asks; it runs the four timers and reports only its finish.
#include "effects/CastEffectInfoBase.h"
#include "effects/Effect.h"

namespace Kiv::B3::Base {

class CastEffect : public Effect {
public:
    // The world start point used with _useWorldPosition.
    void SetStartPosition(const Engine::Vector3& p) { _startPosition = p; }
    void Init(int32_t id) override;
    void Reset() override;
    void Update() override;

protected:
    // Destroyed for good (not returned to the pool) before its finish: Lua still hears of it.
    void OnDestroy() override;

    Engine::WeakRef<CastEffectInfoBase> _castEffectInfo;
    Engine::Vector3 _startPosition;
};

}  // namespace Kiv::B3::Base
