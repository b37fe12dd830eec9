/*
 * Gives glm::vec4 a zero default, two constants, a length and a blend, treating w like the other
 * components.
 */
#pragma once
// 4D vector on glm::vec4 (shader values, homogeneous points).
#include <glm/vec4.hpp>

namespace Engine {

struct Vector4 : glm::vec4 {
    constexpr Vector4() : glm::vec4(0.0f) {}
    constexpr Vector4(float x_, float y_, float z_, float w_) : glm::vec4(x_, y_, z_, w_) {}
    constexpr Vector4(const glm::vec4& v) : glm::vec4(v) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    float magnitude() const;
    // Counts w too, so the homogeneous point (0, 0, 0, 1) has length 1.
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
};

}  // namespace Engine
