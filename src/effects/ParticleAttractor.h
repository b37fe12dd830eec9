#pragma once
// Pulls its particles into a target late in their life: past attractByLifetimePrecent of its
// life a particle moves towards the target by the speed curve, fades out within
// startFadeByDistance and ends within killByDistance, playing "Focus" on the target's animator.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"

namespace Kiv {

class ParticleAttractor : public Engine::Behaviour {
public:
    static void RegisterTypes();

    enum class AttractMode { Lerp = 0, Slerp = 1 };

    Engine::WeakRef<Engine::ParticleSystem> ps;
    std::vector<Engine::ParticleSystem::Particle> m_Particles;
    int numParticlesAlive = 0;
    AttractMode attractMode = AttractMode::Lerp;
    Engine::WeakRef<Engine::Transform> target;
    Engine::AnimationCurve speedCurve;  // over the fraction of life spent
    float attractByLifetimePrecent = 1;
    float killByDistance = 0.1f;
    float startFadeByDistance = 1;
    Engine::WeakRef<Engine::Animator> targetAnim;

    // A particle reached the target.
    void Callback();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
