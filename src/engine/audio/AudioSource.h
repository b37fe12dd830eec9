#pragma once
// A sound player on an object: a clip, volume, pitch and loop. Nothing is heard; the playing
// state advances with the unscaled frame time (scaled by the pitch) and ends at the clip's length
// unless it loops.
#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    // From the start; a disabled source or one without a clip does not play.
    void Play();
    void Stop();
    // Pause keeps the position; UnPause goes on from it.
    void Pause();
    void UnPause();

    // Playing and not paused.
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    // Position in the clip, seconds.
    float time() const { return _time; }
    void set_time(float seconds);

    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool _playing = false;
    bool _paused = false;
    float _time = 0;
};

}  // namespace Engine
