#pragma once
// The touches and the mouse as the frame sees them. The program (or a test) sets them each
// frame from its input source; readers only look.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static int touchCount();
    // The touch at index (0 first); out of range throws std::out_of_range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static void SetTouches(std::vector<Touch> touches);

    // Pixels from the lower left of the screen (z is 0).
    static Vector3 mousePosition();
    static void SetMousePosition(const Vector2& position);
    static bool GetMouseButton(int button);
    static void SetMouseButton(int button, bool down);

    // No touches, the mouse at the origin and up.
    static void Reset();
};

}  // namespace Engine
