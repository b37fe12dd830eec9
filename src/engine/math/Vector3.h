/*
 * Extends glm::vec3 with direction constants, measures and geometric helpers, and adds no fields,
 * so the two types convert freely. Since the operators return glm::vec3, their results must be
 * wrapped in Vector3 before a member such as magnitude can be called on them, as Distance does.
 */
#pragma once
// 3D vector on glm::vec3. Engine convention: Y up, +Z forward, +X right.
// glm's operators work on it and give glm::vec3, which converts back implicitly.
#include <glm/vec3.hpp>

namespace Engine {

struct Vector3 : glm::vec3 {
    // Zeroes the components explicitly, since glm's default constructor may leave them unset.
    constexpr Vector3() : glm::vec3(0.0f) {}
    constexpr Vector3(float x_, float y_, float z_) : glm::vec3(x_, y_, z_) {}
    // Puts a 2D point in the z = 0 plane.
    constexpr Vector3(float x_, float y_) : glm::vec3(x_, y_, 0.0f) {}
    constexpr Vector3(const glm::vec3& v) : glm::vec3(v) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float magnitude() const;
    // Saves the root; to test for a length within 5, compare with 25.
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector, or zero for a (nearly) zero vector.
    Vector3 normalized() const;
    // A nearly zero vector becomes zero, so the result is not always of unit length.
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static Vector3 Cross(const Vector3& a, const Vector3& b);
    static float Distance(const Vector3& a, const Vector3& b) { return Vector3(a - b).magnitude(); }
    // Clamps t to [0, 1]; LerpUnclamped extrapolates instead, so 0 to 10 at t = 1.5 gives 15.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Does not pass target: a step of 3 towards a point 2 away lands on it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    // Unsigned angle in degrees.
    static float Angle(const Vector3& from, const Vector3& to);
    // axis only decides the sign; the angle is still measured directly between the two vectors.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // normal must have unit length, since the formula does not divide by it.
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
    // 0).
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    // Spherical interpolation of directions (lengths interpolated linearly).
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
};

}  // namespace Engine
