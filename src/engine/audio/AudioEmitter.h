#pragma once
// Plays one middleware event from an object. The event starts and stops on the object's game
// events (start, destroy, enable, disable) chosen by playEvent and stopEvent, or by Play/Stop.
// A one-shot event ends after its length (unscaled time); a looping one plays until stopped.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

enum class EmitterGameEvent { None, ObjectStart, ObjectDestroy, ObjectEnable, ObjectDisable };

class AudioEmitter : public Behaviour {
public:
    std::string eventPath;  // "event:/..."
    EmitterGameEvent playEvent = EmitterGameEvent::None;
    EmitterGameEvent stopEvent = EmitterGameEvent::None;

    // From the start; an event no loaded bank has is logged and does not play.
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Seconds since the event started.
    float elapsed() const { return _elapsed; }
    // Times Play started the event (for the curious; tests).
    int playCount() const { return _playCount; }

    static void RegisterType();

protected:
    // The object's game events reach here; a derived emitter may filter them.
    virtual void HandleGameEvent(EmitterGameEvent gameEvent);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    bool _playing = false;
    bool _loop = false;
    float _length = 0;
    float _elapsed = 0;
    int _playCount = 0;
};

}  // namespace Engine
