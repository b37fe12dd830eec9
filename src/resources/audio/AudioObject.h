#pragma once
// Watches the engine source on its object and reports the sound's end: once the source no longer
// plays, the object destroys itself; its destruction (whatever the cause) calls the end callback
// once.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace Kiv {

class AudioObject : public Engine::Behaviour {
public:
    using AudioEventDelegate = std::function<void(AudioObject&)>;

    std::string Guid;
    AudioEventDelegate CompletelyPlayedDelegate;
    std::shared_ptr<Engine::AudioClip> AudioItem;
    bool IsOver = false;

    void Pause() { _isPause = true; }
    void UnPause() { _isPause = false; }
    bool isPause() const { return _isPause; }
    // No source: not playing; paused: playing; else the source's own state.
    bool IsPlaying() const;

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::WeakRef<Engine::AudioSource> _audioSource;
    bool _isPause = false;
};

}  // namespace Kiv
