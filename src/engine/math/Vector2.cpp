/*
 * Works out lengths, angles in degrees and clamped movement for 2D vectors.
 */
#include "engine/math/Vector2.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // Shorter vectors have no dependable direction and become zero.
    if (m > 1e-5f) return Vector2(x / m, y / m);
    return zero();
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
    Vector2 d = target - current;
    float len = d.magnitude();
    // Return target itself to land on it exactly; the zero test also keeps the division below from
    // dividing by zero when maxDelta is negative.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d * (maxDelta / len);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    float a = Angle(from, to);
    // The 2D cross product is positive counter-clockwise with y up: (1, 0) to (0, 1) gives +90.
    return (from.x * to.y - from.y * to.x) < 0.0f ? -a : a;
}

}  // namespace Engine
