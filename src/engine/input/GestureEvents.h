#pragma once
// What the finger detectors and gesture recognizers report. A selection is the object the
// recognizer's screen ray caster found under the event's position (null for none); it is valid
// during the handler call only.
#include <vector>

#include "engine/math/Vector2.h"

namespace Engine {

class GameObject;

enum class FingerHoverPhase { None = 0, Enter = 1, Exit = 2 };
enum class FingerMotionPhase { None = 0, Started = 1, Updated = 2, Ended = 3 };
enum class ContinuousGesturePhase { None = 0, Started = 1, Updated = 2, Ended = 3 };

struct FingerEvent {
    int fingerIndex = -1;
    Vector2 position;
    GameObject* selection = nullptr;
};

struct FingerDownEvent : FingerEvent {};

struct FingerUpEvent : FingerEvent {
    float timeHeldDown = 0;
};

struct FingerHoverEvent : FingerEvent {
    FingerHoverPhase phase = FingerHoverPhase::None;
};

struct FingerMotionEvent : FingerEvent {
    FingerMotionPhase phase = FingerMotionPhase::None;
    float elapsedTime = 0;  // seconds in this motion (or rest) so far
};

struct Gesture {
    Vector2 position;
    GameObject* selection = nullptr;
    std::vector<int> fingers;  // finger indices, first finger first
    ContinuousGesturePhase phase = ContinuousGesturePhase::None;
};

struct DragGesture : Gesture {
    Vector2 deltaMove;  // since the last drag event
    Vector2 totalMove;  // since the finger went down
};

struct LongPressGesture : Gesture {};

struct TapGesture : Gesture {};

struct SwipeGesture : Gesture {
    GameObject* startSelection = nullptr;  // under the finger when it went down
    float velocity = 0;                    // pixels per second over the whole swipe
    Vector2 move;                          // from the press to the release
};

struct PinchGesture : Gesture {
    float delta = 0;  // change of the gap since the last pinch event
    float gap = 0;    // distance between the two fingers
};

struct TwistGesture : Gesture {
    float deltaRotation = 0;  // degrees since the last twist event, counter-clockwise positive
    float totalRotation = 0;  // degrees since the twist began
};

}  // namespace Engine
