#pragma once
// A curve of keyframes evaluated with cubic Hermite segments (value and tangents per key), and
// what happens before the first and after the last key (clamp, loop or ping-pong).
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for a curve without keys. An infinite tangent holds the value until the next key.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return _keys; }
    // Keys are kept sorted by time.
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(_keys.size()); }
    // The index of the new key, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key index (it may move in the order); returns its new index, -1 when out of range
    // or when another key has that time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Tangents that pass smoothly through the key (weight 0: Catmull-Rom like).
    void SmoothTangents(int index, float weight);

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
