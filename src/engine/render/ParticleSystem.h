#pragma once
// A particle emitter as far as the client drives it: playing, paused or stopped, its
// size-over-lifetime module (a size curve with a multiplier), and the live particles that
// scripts read and write back. Nothing is simulated or drawn.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    std::string TypeName() const override { return "Engine.ParticleSystem"; }

    struct MinMaxCurve {
        AnimationCurve curve;
        float curveMultiplier = 1;
        bool isConstant = false;  // then the value is curveMultiplier at every time
        static MinMaxCurve Constant(float value) {
            MinMaxCurve c;
            c.curveMultiplier = value;
            c.isConstant = true;
            return c;
        }
        float Evaluate(float t) const {
            return isConstant ? curveMultiplier : curve.Evaluate(t) * curveMultiplier;
        }
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve size;
    };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float remainingLifetime = 0;
        float startLifetime = 0;
        Color32 startColor{255, 255, 255, 255};
        float startSize = 1;
        Vector3 rotation3D;  // degrees
    };

    bool playOnAwake = true;
    int maxParticles = 1000;
    // One emission cycle: its length in seconds, whether it repeats, and its wait before it
    // begins.
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    // Size of a new particle; templates set it as a number (a constant).
    MinMaxCurve startSize = MinMaxCurve::Constant(1);
    // Seconds a new particle lives (templates set a number); its multiplier is what a run's
    // length adds up with.
    MinMaxCurve startLifetime = MinMaxCurve::Constant(5);
    float startLifetimeConstant() const { return startLifetime.curveMultiplier; }
    void set_startLifetimeConstant(float seconds) {
        startLifetime = MinMaxCurve::Constant(seconds);
    }
    float startSizeConstant() const { return startSize.curveMultiplier; }
    void set_startSizeConstant(float size) { startSize = MinMaxCurve::Constant(size); }
    SizeOverLifetimeModule sizeOverLifetime;

    bool isPlaying() const { return _playing; }
    bool isStopped() const { return !_playing && !_paused; }
    bool isPaused() const { return _paused; }
    // With children: the particle systems below this object too (inactive ones included).
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true);

    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Copies up to size live particles into out; answers how many.
    int GetParticles(Particle* out, int size) const;
    int GetParticles(std::vector<Particle>& out) const {
        return GetParticles(out.data(), static_cast<int>(out.size()));
    }
    // The live particles become the first size of these; those without remaining life end,
    // and at most maxParticles stay.
    void SetParticles(const Particle* in, int size);
    void SetParticles(const std::vector<Particle>& in) {
        SetParticles(in.data(), static_cast<int>(in.size()));
    }

protected:
    void Awake() override;

private:
    template <class Fn>
    void ForSelfAndChildren(bool withChildren, Fn fn);

    bool _playing = false;
    bool _paused = false;
    std::vector<Particle> _particles;
};

}  // namespace Engine
