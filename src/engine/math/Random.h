#pragma once
// The engine's seedable random source (xorshift128), one stream per process on the main thread.
// Range(int, int) excludes its maximum; Range(float, float) and value include both ends.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Random {
public:
    struct State {
        uint32_t x = 0, y = 0, z = 0, w = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(int32_t seed);
    static State state();
    static void set_state(const State& s);

    // A number in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A number in [min, max] (the ends may come in either order).
    static float Range(float min, float max);
    // In [0, 1].
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

    static uint32_t NextUInt();
};

}  // namespace Engine
