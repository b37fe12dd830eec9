#pragma once
// Rotation on glm::quat. Engine convention: Y up, +Z forward, +X right; Euler angles in degrees,
// applied Z first, then X, then Y (roll, pitch, yaw), so Euler(0, 90, 0) turns +Z onto +X and
// Euler(90, 0, 0) turns +Z onto -Y.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

struct Quaternion : glm::quat {
    Quaternion() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f) {}
    // Components in x, y, z, w order (glm's own constructor takes w first).
    Quaternion(float x_, float y_, float z_, float w_) : glm::quat(w_, x_, y_, z_) {}
    Quaternion(const glm::quat& q) : glm::quat(q) {}

    static Quaternion identity() { return {}; }
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Rotation whose +Z looks along forward with +Y as close to up as possible. A zero forward
    // gives identity; an up parallel to forward falls back to the shortest turn from +Z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q) {
        // The conjugate over the squared length; a unit one divides by exactly 1, so skip it.
        const float d = glm::dot(glm::quat(q), glm::quat(q));
        if (d == 1.0f) return glm::conjugate(glm::quat(q));
        return glm::conjugate(glm::quat(q)) / d;
    }
    // Shortest-path spherical interpolation; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static float Dot(const Quaternion& a, const Quaternion& b);

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // Bit for bit glm::normalize: q times 1/sqrt(q.q), identity for a zero length. The squared
    // lengths whose root rounds to exactly 1 (1 and the float just above) scale by 1/1, which
    // changes nothing, so rotations that are unit already skip the root and the divide.
    Quaternion normalized() const {
        const glm::quat& q = *this;
        const float d = glm::dot(q, q);
        if (d == 1.0f || d == 0x1.000002p+0f) return *this;
        const float len = std::sqrt(d);
        if (len <= 0.0f) return identity();
        const float inv = 1.0f / len;
        return glm::quat(q.w * inv, q.x * inv, q.y * inv, q.z * inv);
    }
    Vector3 Rotate(const Vector3& v) const { return glm::quat(*this) * glm::vec3(v); }
};

}  // namespace Engine
