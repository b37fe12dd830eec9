/*
 * Ties a sound's end to its object's life: Awake caches the source, Update polls it, and OnDestroy
 * passes the end on, even when something else destroyed the object.
 */
#include "resources/audio/AudioObject.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void AudioObject::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get()
        .Register<AudioObject, Engine::Behaviour>("Kiv.AudioObject")
        .Field("Guid", &AudioObject::Guid)
        .Field("IsOver", &AudioObject::IsOver);
}

void AudioObject::Awake() {
    _audioSource = GetComponent<Engine::AudioSource>();
}

bool AudioObject::IsPlaying() const {
    auto* source = _audioSource.get();
    if (!source) return false;
    if (_isPause) return true;
    return source->isPlaying();
}

void AudioObject::Update() {
    if (IsOver || IsPlaying()) return;
    IsOver = true;
    Engine::Destroy(gameObject());
}

void AudioObject::OnDestroy() {
    // Moved out and cleared before the call, so a callback that reaches this object again finds no
    // delegate to run.
    auto callback = std::move(CompletelyPlayedDelegate);
    CompletelyPlayedDelegate = nullptr;
    if (callback) callback(*this);
}

}  // namespace Kiv
