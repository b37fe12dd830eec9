/*
 * Keeps the play state of a particle system as two flags and lets callers copy its particle list
 * out and in. Play, Pause and Stop each pass a small function to one shared walk, which applies it
 * to this system or to its whole subtree. The flags never touch the particle list.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    // startSize and startLifetime go through accessors because the members are curves: a loaded
    // number replaces the whole curve with a constant.
    TypeRegistry::Get()
        .Register<ParticleSystem, Component>("Engine.ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Property("startSize", &ParticleSystem::startSizeConstant,
                  &ParticleSystem::set_startSizeConstant)
        .Property("startLifetime", &ParticleSystem::startLifetimeConstant,
                  &ParticleSystem::set_startLifetimeConstant);
    return true;
}();
}  // namespace

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn fn) {
    // Without a game object there is no hierarchy to search, so only this system changes.
    if (!withChildren || !gameObject()) {
        fn(*this);
        return;
    }
    // The true takes in inactive objects. This system gets no call of its own here; it is reached
    // as part of the search.
    for (const auto& ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps._playing = true;
        ps._paused = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps._playing = false;
        ps._paused = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        ps._playing = false;
        ps._paused = false;
    });
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    const int n = std::min(size, particleCount());
    // A negative size, an empty list or a null buffer copies nothing.
    if (n <= 0 || !out) return 0;
    std::copy_n(_particles.begin(), n, out);
    return n;
}

void ParticleSystem::SetParticles(const Particle* in, int size) {
    _particles.clear();
    // A negative maxParticles counts as 0. With a limit of 2, remaining lifetimes 1, 0, 3, 4 keep
    // the particles with 1 and 3: dead ones use up no room. A null input leaves the list empty.
    const int limit = std::max(maxParticles, 0);
    for (int i = 0; in && i < size && static_cast<int>(_particles.size()) < limit; ++i) {
        if (in[i].remainingLifetime > 0) _particles.push_back(in[i]);
    }
}

void ParticleSystem::Awake() {
    // A pause made before it woke (by a culling component earlier on the node) stands.
    if (!_paused) _playing = playOnAwake;
}

}  // namespace Engine
