#pragma once
// A free-standing visual at the attacker or at the default position; it counts its delay (hidden)
// and then its life, and reports only its finish.
#include "effects/Effect.h"

namespace Kiv::B3::Base {

class SceneEffect : public Effect {
public:
    void Init(int32_t id) override;
    // The effect object and the visual move to p.
    void SetPosition(const Engine::Vector3& p);
    void Update() override;
};

}  // namespace Kiv::B3::Base
