#pragma once
// One pointer (a touch by its finger id, or the mouse with id -1) as the event system tracks
// it between press and release.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData {
public:
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    PointerButton button = PointerButton::Left;
    int clickCount = 0;
    double clickTime = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool used = false;

    WeakRef<GameObject> pointerEnter;     // the object under the pointer
    WeakRef<GameObject> pointerPress;     // the object that took the press
    WeakRef<GameObject> rawPointerPress;  // what was hit at the press
    WeakRef<GameObject> pointerDrag;      // the object that takes drags
    WeakRef<GameObject> pointerCurrentRaycast;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    void Use() { used = true; }
};

}  // namespace Engine
