#pragma once
// One finger as the gesture manager tracks it across frames (its index is the touch's finger
// id), and the frame of fingers the detectors and recognizers read.
#include <vector>

#include "engine/math/Vector2.h"

namespace Engine {

struct Finger {
    int index = -1;
    bool isDown = false;
    bool wasDown = false;  // down in the previous frame
    Vector2 position;
    Vector2 previousPosition;
    Vector2 startPosition;  // where it went down
    double startTime = 0;   // unscaled seconds when it went down

    bool WentDown() const { return isDown && !wasDown; }
    bool WentUp() const { return wasDown && !isDown; }
    bool Moved() const { return isDown && wasDown && !(position == previousPosition); }
};

struct FingerFrame {
    // Down now or released this frame, by index.
    const std::vector<Finger>& fingers;
    int downCount = 0;
    double time = 0;  // unscaled seconds
};

}  // namespace Engine
