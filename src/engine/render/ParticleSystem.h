#pragma once
// A particle emitter as far as the client drives it: playing or stopped, and its
// size-over-lifetime module (a size curve with a multiplier). Nothing is simulated or drawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    std::string TypeName() const override { return "Engine.ParticleSystem"; }

    struct MinMaxCurve {
        AnimationCurve curve;
        float curveMultiplier = 1;
        float Evaluate(float t) const { return curve.Evaluate(t) * curveMultiplier; }
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve size;
    };

    bool playOnAwake = true;
    SizeOverLifetimeModule sizeOverLifetime;

    bool isPlaying() const { return _playing; }
    bool isStopped() const { return !_playing; }
    void Play();
    void Stop();

protected:
    void Awake() override;

private:
    bool _playing = false;
};

}  // namespace Engine
