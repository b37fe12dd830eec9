#pragma once
// Conversions between screen points and rect transforms. The camera is the one the canvas is
// seen through (null for an overlay canvas, whose world units are screen pixels).
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // Without a camera: from the screen point, along +Z.
    static Ray ScreenPointToRay(const Camera* cam, const Vector2& screenPoint);
    // The point on the rectangle's plane under the screen point; false (and zero) when the ray
    // runs parallel to the plane or the plane lies behind it.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                   const Vector2& screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* cam);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
};

}  // namespace Engine
