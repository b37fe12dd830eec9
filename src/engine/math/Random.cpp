/*
 * Holds one shared four-word state and shapes its output into numbers, points and rotations.
 * NextUInt advances the state, the Range overloads and value scale what it returns, and the
 * geometric helpers build on those. Restoring a saved state, or seeding with the same number,
 * therefore replays the same sequence.
 */
#include "engine/math/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {
// Each word is the previous one times an odd constant plus 1, wrapping at 32 bits. Seed 0 gives y
// = 1, so the state is never all zero, which xorshift could not leave.
Random::State Seeded(int32_t seed) {
    Random::State s;
    s.x = static_cast<uint32_t>(seed);
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

// The clock seeds the first use, so runs differ unless InitState or set_state is called.
Random::State& Current() {
    static Random::State s =
        Seeded(static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return s;
}
}  // namespace

void Random::InitState(int32_t seed) {
    Current() = Seeded(seed);
}

Random::State Random::state() {
    return Current();
}

void Random::set_state(const State& s) {
    Current() = s;
}

uint32_t Random::NextUInt() {
    State& s = Current();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtract in 64 bits, as the distance may not fit an int: the full range spans 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

float Random::value() {
    // The low 23 bits reach 8388607 at most, which divides to exactly 1.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector2 Random::insideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // The square root evens out the density by area: a quarter of the points fall within radius
    // 0.5.
    float r = std::sqrt(value());
    return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 Random::onUnitSphere() {
    // Slices of equal height cover equal areas of a sphere, so a uniform z gives uniform
    // directions.
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
    // The cube root does the same by volume: an eighth of the points fall within radius 0.5.
    return onUnitSphere() * std::cbrt(value());
}

Quaternion Random::rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = value(), u2 = Range(0.0f, 2.0f * Mathf::PI), u3 = Range(0.0f, 2.0f * Mathf::PI);
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3))
        .normalized();
}

}  // namespace Engine
