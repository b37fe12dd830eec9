#pragma once
// The glow around a chanting attacker. It counts only its delay and reports its finish in the
// frame the delay runs out; it stays shown until Lua destroys it.
#include "effects/Effect.h"

namespace Kiv::B3::Base {

class ChantEffect : public Effect {
public:
    void Init(int32_t id) override;
    // The effect object and the visual move to p.
    void SetPosition(const Engine::Vector3& p);
    void Update() override;
};

}  // namespace Kiv::B3::Base
