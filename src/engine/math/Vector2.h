/*
 * Adds constants, lengths, angles and interpolation to glm::vec2 without adding any fields. glm's
 * operators still apply and return glm::vec2, which the converting constructor turns back into a
 * Vector2.
 */
#pragma once
// 2D vector on glm::vec2 (screen and UI positions, touches).
#include <glm/vec2.hpp>

namespace Engine {

struct Vector2 : glm::vec2 {
    // Zeroes the components explicitly, since glm's default constructor may leave them unset.
    constexpr Vector2() : glm::vec2(0.0f) {}
    constexpr Vector2(float x_, float y_) : glm::vec2(x_, y_) {}
    constexpr Vector2(const glm::vec2& v) : glm::vec2(v) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const;
    // Needs no square root; compare it with a squared limit.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // The difference is a plain glm::vec2, so wrap it to reach magnitude.
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a - b).magnitude(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // Moves at most maxDelta and stops at target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta);
    static float Angle(const Vector2& from, const Vector2& to);
    // Between -180 and 180 degrees, positive counter-clockwise with y up.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
};

}  // namespace Engine
