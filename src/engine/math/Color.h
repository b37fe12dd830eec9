/*
 * A plain value type whose arithmetic treats all four channels alike, alpha included. Nothing here
 * clamps results, so sums can leave the usual range until code such as ToHtmlRGBA clamps them.
 */
#pragma once
// RGBA colour with float components in [0, 1] (not clamped: HDR values pass through).
#include <cstdint>
#include <string>

#include "engine/math/Vector4.h"

namespace Engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Black with zero alpha, so a blend towards white passes through half-transparent gray, not
    // half-transparent white.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Slightly warm, equal to bytes 255, 235, 4 and not to pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // From 8-bit channels.
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false on anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    // "RRGGBBAA", upper case.
    std::string ToHtmlRGBA() const;

    // The weights sum to 1, so a gray keeps its level. Alpha is ignored.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    Vector4 ToVector4() const { return {r, g, b, a}; }

    // Adding two opaque colours gives alpha 2.
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Compares floats exactly; colours that differ by a rounding error are unequal.
    bool operator==(const Color& o) const = default;
};

}  // namespace Engine
