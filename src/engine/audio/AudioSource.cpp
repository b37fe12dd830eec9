/*
 * Simulates playback as a position and two flags. Play rewinds and starts, Update moves the
 * position by unscaled frame time and then wraps or stops at the clip's length, and disabling the
 * component stops it. Paused has a meaning only while playing, so Play and Stop both clear it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = (AudioSource::RegisterType(), true);
}

void AudioSource::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Register<AudioSource, Behaviour>("Engine.AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    (void)kRegistered;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    _time = 0;
    _paused = false;
    // Without a clip the source is still rewound and unpaused, but it does not count as playing.
    _playing = clip != nullptr;
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _time = 0;
}

void AudioSource::Pause() {
    // A stopped source ignores Pause, so no pause is left waiting for the next Play.
    if (_playing) _paused = true;
}

void AudioSource::UnPause() {
    _paused = false;
}

void AudioSource::set_time(float seconds) {
    float length = clip ? clip->length : 0.f;
    // Without a clip the length is 0 and each position lands on 0. The max keeps the upper bound
    // from falling below the lower one, which clamp does not allow.
    _time = std::clamp(seconds, 0.f, std::max(length, 0.f));
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Stop also rewinds, so a source enabled again with playOnAwake starts from the beginning.
    Stop();
}

void AudioSource::Update() {
    if (!_playing || _paused || AudioListener::pause()) return;
    float length = clip ? clip->length : 0.f;
    // The sign of the pitch is dropped: pitch -2 over a 0.1 s frame moves the position forward by
    // 0.2 s.
    _time += Time::unscaledDeltaTime() * std::fabs(pitch);
    if (_time < length) return;
    // A clip of no length ends even when looping; it would loop without time passing.
    if (loop && length > 0) {
        // The overshoot is carried into the next round, even across several lengths: 2.3 s in a
        // clip of 1 s goes on from 0.3 s.
        _time = std::fmod(_time, length);
    } else {
        Stop();
    }
}

}  // namespace Engine
