/*
 * Turns the engine's smoothed frame time into a rate: 0.02 s gives 50.
 */
#include "util/FPS.h"

#include "engine/core/Time.h"

namespace Kiv {

void FPS::Update() {
    float dt = Engine::Time::smoothDeltaTime();
    if (dt > 0) _value = 1.0f / dt;
}

}  // namespace Kiv
