/*
 * Does the 3D vector maths that needs roots, trigonometry or several steps. Divisions by a length
 * are guarded, so a degenerate vector yields a fallback such as zero. Larger operations build on
 * smaller ones: ProjectOnPlane on Project, SignedAngle on Angle and Cross, Slerp on several of
 * them.
 */
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    if (m > 1e-5f) return Vector3(x / m, y / m, z / m);
    return zero();
}

// Cross(right, up) is forward; swapping the arguments flips the sign.
Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = d.magnitude();
    // Within reach, return target itself so that repeated moves settle exactly on it.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d * (maxDelta / len);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // The side of the from-to plane that axis lies on sets the sign: forward to right around up
    // gives +90.
    float s = Dot(axis, Cross(from, to));
    return s < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = onNormal.sqrMagnitude();
    // Dividing by the squared length lets onNormal have any length, but one near zero has no
    // direction to project on.
    if (sq < Mathf::Epsilon) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // Taking the normal part away twice reverses it: (1, -1, 0) off a floor with normal up gives
    // (1, 1, 0).
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    // Comparing squares saves the root when nothing needs clamping.
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        // Each component is damped separately, so maxSpeed is applied per axis and not to the
        // overall length.
        out[i] =
            Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, deltaTime);
    }
    return out;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    // A zero vector has no direction to turn, so blend in a straight line.
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a * (1.0f / la), nb = b * (1.0f / lb);
    float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // rel is the part of nb at right angles to na, so the cosine and sine of theta below trace the
    // arc between them. It also vanishes for equal directions, but theta is then about 0 and the
    // substitute axis hardly matters.
    Vector3 rel = Vector3(nb - na * d).normalized();
    if (rel.sqrMagnitude() == 0.0f) {
        // Opposite directions: any axis orthogonal to a will do.
        rel = Cross(na, std::fabs(na.x) < 0.9f ? right() : up()).normalized();
    }
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(la, lb, t);
}

}  // namespace Engine
