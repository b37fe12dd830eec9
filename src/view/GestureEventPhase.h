#pragma once
// The phase codes Lua receives with hover, finger-motion and continuous-gesture events (and
// passes on to the camera controllers). The gesture package's phases map onto them by value:
// hover None 0, Enter 1, anything else 2; motion and gestures None 0, Started 1, Updated 2,
// anything else 3.
#include "engine/input/GestureEvents.h"

namespace Kiv {

enum class HoverEventPhase { None = 0, Enter = 1, Exit = 2 };
enum class MotionEventPhase { None = 0, Started = 1, Updated = 2, Ended = 3 };
enum class ContinuousGestureEventPhase { None = 0, Started = 1, Updated = 2, Ended = 3 };

inline HoverEventPhase ToHoverEventPhase(Engine::FingerHoverPhase p) {
    const int v = static_cast<int>(p);
    return v == 0 ? HoverEventPhase::None : v == 1 ? HoverEventPhase::Enter : HoverEventPhase::Exit;
}

inline int ToStartedUpdatedEnded(int v) {
    return v == 0 || v == 1 || v == 2 ? v : 3;
}

inline MotionEventPhase ToMotionEventPhase(Engine::FingerMotionPhase p) {
    return static_cast<MotionEventPhase>(ToStartedUpdatedEnded(static_cast<int>(p)));
}

inline ContinuousGestureEventPhase ToContinuousGestureEventPhase(Engine::ContinuousGesturePhase p) {
    return static_cast<ContinuousGestureEventPhase>(ToStartedUpdatedEnded(static_cast<int>(p)));
}

}  // namespace Kiv
