#pragma once
// Turns every live particle of its system to the object's heading (yaw only), late each frame,
// so a running effect's particles point the way it runs.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"

namespace Kiv {

class RunningEffectRotate : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::WeakRef<Engine::ParticleSystem> _particleSystem;
    std::vector<Engine::ParticleSystem::Particle> _particles;
    bool _direction = false;  // false: the heading negated

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Kiv
