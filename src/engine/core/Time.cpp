/*
 * Forwards each static call to whichever Runtime is current at that moment. Nothing is stored
 * here, so the answers follow a change of Runtime, and a value set through one call lands on that
 * Runtime alone.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace Engine {

float Time::time() {
    return static_cast<float>(Runtime::Current().time());
}
// Skips the narrowing to float that time() does: from 131072 seconds (about 36 hours) on,
// neighbouring floats lie 1/64 s apart, too coarse to tell short frames apart.
double Time::timeAsDouble() {
    return Runtime::Current().time();
}
float Time::deltaTime() {
    return static_cast<float>(Runtime::Current().deltaTime());
}
float Time::unscaledTime() {
    return static_cast<float>(Runtime::Current().unscaledTime());
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Runtime::Current().unscaledDeltaTime());
}
float Time::smoothDeltaTime() {
    return static_cast<float>(Runtime::Current().smoothDeltaTime());
}
float Time::fixedDeltaTime() {
    return static_cast<float>(Runtime::Current().fixedDeltaTime());
}
void Time::set_fixedDeltaTime(float seconds) {
    Runtime::Current().set_fixedDeltaTime(seconds);
}
float Time::fixedTime() {
    return static_cast<float>(Runtime::Current().fixedTime());
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Runtime::Current().realtimeSinceStartup());
}
double Time::realtimeSinceStartupAsDouble() {
    return Runtime::Current().realtimeSinceStartup();
}
float Time::timeSinceLevelLoad() {
    return static_cast<float>(Runtime::Current().timeSinceLevelLoad());
}
int64_t Time::frameCount() {
    return Runtime::Current().frameCount();
}
float Time::timeScale() {
    return static_cast<float>(Runtime::Current().timeScale());
}
void Time::set_timeScale(float scale) {
    Runtime::Current().set_timeScale(scale);
}
bool Time::inFixedTimeStep() {
    return Runtime::Current().inFixedTimeStep();
}
// The clock belongs to the Runtime that is current during this call, so make that one current
// before replacing its clock.
void Time::SetRealtimeClock(std::function<double()> clock) {
    Runtime::Current().SetRealtimeClock(std::move(clock));
}

}  // namespace Engine
