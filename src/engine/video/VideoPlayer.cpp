/*
 * Runs the video player as a small state machine over a few flags: preparing, prepared, playing
 * and paused. Play on an unprepared player only records the wish and starts Prepare; FinishPrepare
 * carries the wish out. Update moves both the preparation and the playback clock, and reports
 * through Fire. Stop resets everything, and disabling or destroying the player goes through it.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
double g_defaultPrepareDelay = 0.1;
const bool kRegistered = (VideoPlayer::RegisterType(), true);
}  // namespace

void VideoPlayer::RegisterType() {
    // Registration runs at static initialisation and may also be asked for by hand; the flag makes
    // later calls harmless.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Register<VideoPlayer, Behaviour>("Engine.VideoPlayer")
        .Field("source", &VideoPlayer::source)
        .Field("renderMode", &VideoPlayer::renderMode)
        .Field("clip", &VideoPlayer::clip)
        .Field("url", &VideoPlayer::url)
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("prepareDelay", &VideoPlayer::prepareDelay);
    (void)kRegistered;
}

double VideoPlayer::defaultPrepareDelay() {
    return g_defaultPrepareDelay;
}
void VideoPlayer::set_defaultPrepareDelay(double seconds) {
    g_defaultPrepareDelay = std::max(0.0, seconds);
}

void VideoPlayer::Prepare() {
    if (_prepared || _preparing) return;
    if (source != VideoSource::VideoClip || !clip) return;
    _preparing = true;
    _prepareElapsed = 0;
    // With no delay the handlers run inside this call, before Prepare returns.
    if ((prepareDelay < 0 ? g_defaultPrepareDelay : prepareDelay) <= 0) FinishPrepare();
}

void VideoPlayer::FinishPrepare() {
    _preparing = false;
    _prepared = true;
    Fire(_prepareCompleted);
    // Checked again after the report, since a handler may have called Stop or Pause, and both
    // withdraw the wish to play.
    if (_playWhenPrepared && _prepared) {
        _playWhenPrepared = false;
        _playing = true;
        _paused = false;
    }
}

void VideoPlayer::Play() {
    if (_prepared) {
        _playing = true;
        _paused = false;
        return;
    }
    _playWhenPrepared = true;
    Prepare();
}

void VideoPlayer::Pause() {
    if (!_prepared && !_preparing) return;
    // Pausing during preparation cancels the pending start, but the preparation itself goes on.
    _playWhenPrepared = false;
    _playing = false;
    _paused = true;
}

void VideoPlayer::Stop() {
    _preparing = _prepared = _playWhenPrepared = _playing = _paused = false;
    _time = 0;
}

void VideoPlayer::set_time(double seconds) {
    // With a clip of 10 seconds, 12 becomes 10 and -1 becomes 0. Without a clip the length is 0,
    // so the time is 0 too.
    _time = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, std::max(length(), 0.0));
}

// A player destroyed by one handler reports nothing more, even one never awoken (whose lists
// OnDestroy does not clear).
VideoPlayer::Handlers::Handler VideoPlayer::SkipOnceDestroyed(Handler handler) {
    return [handler = std::move(handler)](VideoPlayer& v) {
        if (handler && !v.IsDestroyed()) handler(v);
    };
}

int VideoPlayer::AddLoopPointReached(Handler handler) {
    return _loopPointReached.Add(SkipOnceDestroyed(std::move(handler)));
}
void VideoPlayer::RemoveLoopPointReached(int id) {
    _loopPointReached.Remove(id);
}
int VideoPlayer::AddPrepareCompleted(Handler handler) {
    return _prepareCompleted.Add(SkipOnceDestroyed(std::move(handler)));
}
void VideoPlayer::RemovePrepareCompleted(int id) {
    _prepareCompleted.Remove(id);
}

void VideoPlayer::Fire(Handlers& handlers) {
    // A handler may destroy the player; keep it alive until the report is done.
    auto self = shared_from_this();
    handlers.Raise(*this);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Stop();
    _loopPointReached.Clear();
    _prepareCompleted.Clear();
}

void VideoPlayer::Update() {
    double dt = Time::unscaledDeltaTime();
    if (_preparing) {
        _prepareElapsed += dt;
        if (_prepareElapsed >= (prepareDelay < 0 ? g_defaultPrepareDelay : prepareDelay))
            FinishPrepare();
        // The frame that completes the preparation does not advance the clip; playback time starts
        // with the next Update.
        return;
    }
    if (!_playing) return;
    double len = length();
    _time += dt;
    if (_time < len) return;
    // A clip of no length ends at once, looping or not: it would fire every frame.
    if (isLooping && len > 0) {
        // Keeps the overshoot, so loops do not drift: at length 2, a time of 2.25 goes on from
        // 0.25. A frame that spans several passes still fires one event.
        _time = std::fmod(_time, len);
    } else {
        _playing = false;
        _time = len;
    }
    // Fired after the state is settled, so a handler that calls Stop or set_time has the last
    // word.
    Fire(_loopPointReached);
}

}  // namespace Engine
