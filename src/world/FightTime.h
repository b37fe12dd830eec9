#pragma once
// The battle clock: the engine's own frame step and counter, with no scaling or pause of its
// own. Everything that advances on the battle clock reads these two values.
#include <cstdint>

class FightTime {
public:
    static float deltaTime();
    static int64_t frameCount();
};
