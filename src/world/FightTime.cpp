/*
 * Passes the engine's frame step and frame counter through unchanged.
 */
#include "world/FightTime.h"

#include "engine/core/Time.h"

float FightTime::deltaTime() {
    return Engine::Time::deltaTime();
}

int64_t FightTime::frameCount() {
    return Engine::Time::frameCount();
}
