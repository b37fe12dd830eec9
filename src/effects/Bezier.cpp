/*
 * Evaluates curves as weighted sums of their points, with weights that add up to 1.
 */
#include "effects/Bezier.h"

namespace Kiv {

using Engine::Vector3;

void Bezier::SetBezier(const Vector3& start, const Vector3& c0, const Vector3& c1,
                       const Vector3& end) {
    startPos = start;
    p0 = c0;
    p1 = c1;
    endPos = end;
}

Vector3 Bezier::GetPointAtTime(float t) const {
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8. t is not clamped, so values outside 0 to 1
    // run past the end points.
    const float s = 1 - t;
    return (s * s * s) * startPos + (3 * t * s * s) * p0 + (3 * t * t * s) * p1 +
           (t * t * t) * endPos;
}

Vector3 Bezier::BezierCurve(const Vector3& a, const Vector3& b, float t) {
    return (1 - t) * a + t * b;
}

Vector3 Bezier::BezierCurve(const Vector3& a, const Vector3& b, const Vector3& c, float t) {
    const float s = 1 - t;
    return (s * s) * a + (2 * s * t) * b + (t * t) * c;
}

}  // namespace Kiv
