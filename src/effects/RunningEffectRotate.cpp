/*
 * Rewrites the rotation of live particles from the object's forward direction. Start looks up the
 * particle system once; LateUpdate reads the particles into a reused buffer, changes them and
 * writes them back, and does nothing without a system.
 */
#include "effects/RunningEffectRotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace Kiv {

void RunningEffectRotate::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<RunningEffectRotate, Engine::Behaviour>("Kiv.RunningEffectRotate")
            .Field("_direction", &RunningEffectRotate::_direction);
        return true;
    }();
    (void)done;
}

void RunningEffectRotate::Start() {
    _particleSystem =
        Engine::WeakRef<Engine::ParticleSystem>(GetComponent<Engine::ParticleSystem>());
}

void RunningEffectRotate::LateUpdate() {
    Engine::ParticleSystem* ps = _particleSystem.get();
    if (!ps) return;
    const auto max = static_cast<size_t>(ps->maxParticles > 0 ? ps->maxParticles : 0);
    // The buffer never shrinks, so it is resized only when maxParticles rises above its size.
    if (_particles.size() < max) _particles.resize(max);
    float yaw = Engine::Quaternion::LookRotation(transform()->forward()).eulerAngles().y;
    // A heading of 90 becomes -90 unless _direction is set.
    if (!_direction) yaw = -yaw;
    const int n = ps->GetParticles(_particles);
    for (int i = 0; i < n; ++i) _particles[i].rotation3D = Engine::Vector3(0, yaw, 0);
    ps->SetParticles(_particles.data(), n);
}

}  // namespace Kiv
