/*
 * Turns the object's start, enable, disable and destroy hooks into game events and starts or stops
 * one middleware event in answer. HandleGameEvent compares the event with playEvent and stopEvent;
 * Play looks the path up in the loaded banks and copies what it needs, and Update counts the time
 * until a one-shot has run its length.
 */
#include "engine/audio/AudioEmitter.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMiddleware.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = (AudioEmitter::RegisterType(), true);
}

void AudioEmitter::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Register<AudioEmitter, Behaviour>("Engine.AudioEmitter")
        .Field("eventPath", &AudioEmitter::eventPath)
        .Field("playEvent", &AudioEmitter::playEvent)
        .Field("stopEvent", &AudioEmitter::stopEvent);
    (void)kRegistered;
}

void AudioEmitter::Play() {
    const AudioEventDescription* d = AudioMiddleware::FindEvent(eventPath);
    if (!d) {
        Debug::LogWarning("audio event not found: " + eventPath);
        _playing = false;
        return;
    }
    // Loop and length are copied and the description is not kept, so unloading the bank later does
    // not disturb an event that is already playing.
    _loop = d->loop;
    _length = d->length;
    _elapsed = 0;
    _playing = true;
    ++_playCount;
}

void AudioEmitter::Stop() {
    _playing = false;
}

void AudioEmitter::HandleGameEvent(EmitterGameEvent gameEvent) {
    // None is the default of both fields and would match them below.
    if (gameEvent == EmitterGameEvent::None) return;
    if (gameEvent == playEvent) Play();
    if (gameEvent == stopEvent) Stop();
}

void AudioEmitter::Start() {
    HandleGameEvent(EmitterGameEvent::ObjectStart);
}
void AudioEmitter::OnEnable() {
    HandleGameEvent(EmitterGameEvent::ObjectEnable);
}
void AudioEmitter::OnDisable() {
    HandleGameEvent(EmitterGameEvent::ObjectDisable);
}
void AudioEmitter::OnDestroy() {
    HandleGameEvent(EmitterGameEvent::ObjectDestroy);
    Stop();
}

void AudioEmitter::Update() {
    // Time stands still while the listener is paused. A one-shot of length 2 with frames of 0.5
    // ends on its fourth counted Update.
    if (!_playing || _loop || AudioListener::pause()) return;
    _elapsed += Time::unscaledDeltaTime();
    if (_elapsed >= _length) _playing = false;
}

}  // namespace Engine
