/*
 * Keeps keyframes in time order and interpolates between neighbours. The constructor and set_keys
 * sort whatever they are given, while AddKey and MoveKey insert at the right place, so Evaluate
 * can find a segment by binary search. A time outside the keys is first folded back into their
 * range by the wrap mode of that side.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    Sort();
}

// Stable, so keys with equal times keep their given order. Such duplicates can enter only through
// the constructor or set_keys, as AddKey and MoveKey refuse them.
void AnimationCurve::Sort() {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero in the slope, so the curve shrinks to one key that keeps
    // v0.
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    float tangent = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0, tangent), Keyframe(t1, v1, tangent, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // Zero tangents at both ends make the curve start and stop flat.
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    for (const auto& k : _keys) {
        if (k.time == key.time) return -1;
    }
    // Finds the first key later than the new one, and inserting there keeps the order. With keys
    // at 0, 1 and 3, a key at 2 gets index 2.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // The clash test runs before the erase, so a refused move leaves the curve as it was. The
    // key's own time is skipped, which allows changing its value in place.
    for (int i = 0; i < length(); ++i) {
        if (i != index && _keys[i].time == key.time) return -1;
    }
    _keys.erase(_keys.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) _keys.erase(_keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length() || length() < 2) return;
    Keyframe& k = _keys[index];
    float slope;
    // An end key has one neighbour and takes the slope of its only segment; an inner key takes the
    // slope from the previous key to the next, ignoring its own value.
    if (index == 0) {
        const Keyframe& n = _keys[1];
        slope = (n.value - k.value) / (n.time - k.time);
    } else if (index == length() - 1) {
        const Keyframe& p = _keys[index - 1];
        slope = (k.value - p.value) / (k.time - p.time);
    } else {
        const Keyframe& p = _keys[index - 1];
        const Keyframe& n = _keys[index + 1];
        slope = (n.value - p.value) / (n.time - p.time);
    }
    // Weight 1 flattens the tangents to zero, weight 0 keeps the full slope.
    slope *= (1.0f - Mathf::Clamp01(weight));
    k.inTangent = k.outTangent = slope;
}

namespace {
// With keys from 1 to 3, time 4 loops to 2, and time 3.5 ping-pongs to 2.5. Modes other than Loop
// and PingPong hold the end key's time.
float Wrap(float t, float start, float end, WrapMode mode) {
    float len = end - start;
    switch (mode) {
        case WrapMode::Loop:
            return start + Mathf::Repeat(t - start, len);
        case WrapMode::PingPong:
            return start + Mathf::PingPong(t - start, len);
        default:
            return Mathf::Clamp(t, start, end);
    }
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (_keys.size() == 1) return _keys[0].value;
    const float start = _keys.front().time, end = _keys.back().time;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    if (time > end) time = Wrap(time, start, end, postWrapMode);
    // Finds the first key strictly after time. At exactly the last key's time there is none, and
    // the last value is returned below.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == _keys.begin()) return _keys.front().value;
    if (it == _keys.end()) return _keys.back().value;
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Must come before the Hermite sum, where an infinite tangent would yield infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, and the segment runs over s from 0 to 1, so they are
    // scaled by its duration. For Linear(0, 0, 2, 10) at time 1 the slope 5 gives m0 = m1 = 10,
    // and the sum is 1.25 + 5 - 1.25 = 5.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * m1;
}

}  // namespace Engine
