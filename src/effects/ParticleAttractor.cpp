/*
 * Copies the live particles out of the system each frame, moves, fades or ends those old enough,
 * and writes the whole batch back. Start finds the system and the target's animator and sizes the
 * shared buffer; Update does the rest and calls Callback for each arrival.
 */
#include "effects/ParticleAttractor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CurveValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"

namespace Kiv {

void ParticleAttractor::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<ParticleAttractor, Engine::Behaviour>("Kiv.ParticleAttractor")
            .Field("attractMode", &ParticleAttractor::attractMode)
            .Field("target", &ParticleAttractor::target)
            .Field("attractByLifetimePrecent", &ParticleAttractor::attractByLifetimePrecent)
            .Field("killByDistance", &ParticleAttractor::killByDistance)
            .Field("startFadeByDistance", &ParticleAttractor::startFadeByDistance)
            .Field("speedCurve", &ParticleAttractor::speedCurve);
        return true;
    }();
    (void)done;
}

void ParticleAttractor::Start() {
    auto system = GetComponent<Engine::ParticleSystem>();
    ps = Engine::WeakRef<Engine::ParticleSystem>(system);
    // Looked up once, so a target assigned later does not change which animator plays.
    if (Engine::Transform* t = target.get())
        targetAnim =
            Engine::WeakRef<Engine::Animator>(t->gameObject()->GetComponent<Engine::Animator>());
    if (system) m_Particles.resize(static_cast<size_t>(std::max(system->maxParticles, 0)));
}

void ParticleAttractor::Callback() {
    if (Engine::Animator* anim = targetAnim.get()) anim->Play("Focus");
}

void ParticleAttractor::Update() {
    Engine::Transform* t = target.get();
    Engine::ParticleSystem* system = ps.get();
    if (!t || !system) return;
    // maxParticles may have been raised since Start; the buffer grows but does not shrink.
    if (m_Particles.size() < static_cast<size_t>(std::max(system->maxParticles, 0)))
        m_Particles.resize(static_cast<size_t>(system->maxParticles));
    numParticlesAlive = system->GetParticles(m_Particles);
    const Engine::Vector3 goal = t->position();
    for (int i = 0; i < numParticlesAlive; ++i) {
        auto& p = m_Particles[i];
        if (!(p.startLifetime > 0)) continue;  // no life to take a fraction of
        const float f = (p.startLifetime - p.remainingLifetime) / p.startLifetime;
        // With the default threshold of 1, no particle with life left passes, so a lower value is
        // needed for a pull.
        if (!(f > attractByLifetimePrecent)) continue;
        // A share of the remaining gap, taken again on each Update: at f = 0.8 and a curve value
        // of 0.5 the particle covers 40% of it.
        const float step = f * speedCurve.Evaluate(f);
        p.position = attractMode == AttractMode::Lerp
                         ? Engine::Vector3::Lerp(p.position, goal, step)
                         : Engine::Vector3::Slerp(p.position, goal, step);
        const float d = Engine::Vector3::Distance(p.position, goal);
        if (d < startFadeByDistance) {
            // A distance is not negative, so startFadeByDistance is above 0 here and k stays below
            // 1. The fourth power fades fast: halfway in, 0.0625 * 255 gives alpha 15.
            const float k = d / startFadeByDistance;
            p.startColor.a = static_cast<uint8_t>(std::trunc(k * k * k * k * 255));
        }
        if (d < killByDistance) {
            // Takes effect with SetParticles below, like the other edits to the copy.
            p.remainingLifetime = 0;
            Callback();
        }
    }
    system->SetParticles(m_Particles.data(), numParticlesAlive);
}

}  // namespace Kiv
