#include "engine/render/ParticleSystem.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<ParticleSystem, Component>("Engine.ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    return true;
}();
}  // namespace

void ParticleSystem::Play() {
    _playing = true;
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Awake() {
    _playing = playOnAwake;
}

}  // namespace Engine
