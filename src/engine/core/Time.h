#pragma once
// Frame time of the current Runtime. Scaled values follow timeScale; unscaled ones do not;
// realtimeSinceStartup reads the runtime's real clock, which tests can replace.
#include <cstdint>
#include <functional>

namespace Engine {

class Time {
public:
    // Scaled time at the start of this frame (fixedTime inside FixedUpdate).
    static float time();
    static double timeAsDouble();
    // Scaled duration of this frame (fixedDeltaTime inside FixedUpdate).
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void set_fixedDeltaTime(float seconds);
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();
    // Frames begun so far: 1 during the first Engine::Step.
    static int64_t frameCount();
    static float timeScale();
    // Negative values are refused (logged); 0 pauses scaled time.
    static void set_timeScale(float scale);
    static bool inFixedTimeStep();

    // Replaces the real clock (seconds, any origin); an empty function restores the default.
    static void SetRealtimeClock(std::function<double()> clock);
};

}  // namespace Engine
