#pragma once
// An image fill that runs to a new value over a given time, passing through full `times` times
// on the way (the fill wraps at 1). Calls add up: a later value while running extends the run.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
}

namespace Kiv {

class UIProgressAnimationExtra : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIProgressAnimationExtra"; }

    // Shows v at once, with no run.
    void SetBaseValue(float start);
    void SetNewValue(float end, int times, float useTime);
    // Holds the run where it is; a later SetNewValue goes on.
    void Pause() { _isFinish = true; }
    // Ends the run at its end value without touching the fill.
    void Stop() { EndRun(); }

    float current() const { return _cur; }
    bool isFinish() const { return _isFinish; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    void EndRun();

    Engine::WeakRef<Engine::Image> _image;
    int _times = 0;
    float _start = 0;
    float _end = 0;
    float _cur = 0;
    bool _isFinish = false;
    float _curRunTime = 0;
    float _leftTime = 1;
};

}  // namespace Kiv
