#pragma once
// The ear of the scene (on the main camera), and the global volume and pause every source obeys.
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioListener : public Behaviour {
public:
    // 0..1; values outside are clamped.
    static float volume();
    static void set_volume(float value);
    // While set, no source advances.
    static bool pause();
    static void set_pause(bool value);
    // Volume 1, not paused (a new engine in tests).
    static void Reset();
};

}  // namespace Engine
