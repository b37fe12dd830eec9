#pragma once
// The touches and the mouse as the frame sees them. The program (or a test) sets them each
// frame from its input source; readers only look.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// Keyboard keys (values as printable ASCII where there is one).
enum class KeyCode {
    None = 0,
    Escape = 27,
    Minus = '-',
    Equals = '=',
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
};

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

    // Keys held now; a key counts as pressed down in the frame after the one in which it went
    // from up to held (SetKey between frames: the next frame).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static void SetKey(KeyCode key, bool held);

    // The device's acceleration in g (x right, y up, z out of the screen towards the user).
    static Vector3 acceleration();
    static void SetAcceleration(const Vector3& a);

    // No touches or keys, the mouse at the origin and up, no acceleration.
    static void Reset();
};

}  // namespace Engine
