#pragma once
// Frames per second from the engine's smoothed frame time, read by Util.fpsValue.
#include "engine/core/Behaviour.h"

namespace Kiv {

class FPS : public Engine::Behaviour {
public:
    static float value() { return _value; }

protected:
    // A frame of no time keeps the last value rather than dividing by zero.
    void Update() override;

private:
    static inline float _value = 0;
};

}  // namespace Kiv
