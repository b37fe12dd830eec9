/*
 * Builds, blends and measures rotations on glm quaternions. Constructors return identity for
 * directions without length, and LookRotation falls back on FromToRotation when its up vector
 * gives no side axis. Since q and -q are the same rotation, Lerp and Angle take care of the sign.
 * eulerAngles undoes the axis order that Euler composes, so the two must change together.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {
// fmod keeps the sign of its input, so -30 stays -30 and becomes 330. Results within 1e-4 of a
// full turn snap to 0, so rounding noise does not show as 359.9999.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    glm::quat qx = glm::angleAxis(x * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(y * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(z * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::vec3(n));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() == 0.0f) return identity();
    Vector3 x = Vector3::Cross(up, z).normalized();
    // forward runs along up, so the cross product vanishes and any roll would do.
    if (x.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), z);
    Vector3 y = Vector3::Cross(z, x);
    glm::mat3 m{glm::vec3(x), glm::vec3(y), glm::vec3(z)};  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions make both 1 + d and the cross product vanish, so a half turn about some
    // perpendicular axis is used. Crossing with right fails when a lies along x, and up takes
    // over.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // 1 + cos and the cross product are in the ratio of cos to sin of the half angle, so
    // normalizing is enough. From right to up gives (1, 0, 0, 1) before scaling, a quarter turn
    // about z.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(glm::quat(a), glm::quat(b), t));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    glm::quat bb = b;
    // Flipping one sign makes the blend take the shorter way.
    if (glm::dot(glm::quat(a), bb) < 0.0f) bb = -bb;
    return glm::normalize(glm::quat(a) * (1.0f - t) + bb * t);
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(glm::quat(a), glm::quat(b));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, which limits the angle to 180 degrees.
    float d = std::fabs(Dot(a, b));
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
    float angle = Angle(from, to);
    // Also keeps the division below from dividing by zero. For 90 degrees apart and a limit of 30,
    // t is 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    // m = Ry * Rx * Rz; glm matrices are column-major (m[col][row]).
    glm::mat3 m = glm::mat3_cast(glm::normalize(glm::quat(*this)));
    float m12 = m[2][1];
    // This element equals -sin(x); rounding can push it past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        x = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // Only the combination of yaw and roll is left to read here, so Euler(90, 30, 10) reads
        // back as (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

}  // namespace Engine
