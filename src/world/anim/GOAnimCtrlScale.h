#pragma once
// Plays a named state of uniform scale keyframes, each a factor of the scale (x) the object had
// when the state started. The states come with the object template.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "world/anim/KeyframeStepper.h"

// One keyframe: its factor of the starting scale (1 = unchanged) and the seconds to the next.
struct GOAnimScaleEntry {
    float scaleInPercentage = 1;
    float duration = 1;
};

// One state: at least two keyframes.
struct AnimScaleList {
    std::vector<GOAnimScaleEntry> animList;
};

class GOAnimCtrlScale : public Engine::Behaviour {
public:
    static void RegisterTypes();

    void Play(int stateIndex);

    bool isPlay() const { return _stepper.isPlay(); }

    std::vector<AnimScaleList> stateList;

protected:
    void OnEnable() override { _stepper.Stop(); }
    void Update() override;

private:
    void SetupSegment(const GOAnimScaleEntry& from, const GOAnimScaleEntry& to);

    KeyframeStepper<AnimScaleList> _stepper;
    Engine::Vector3 _from, _to;
    float _initScaleVal = 1;
    float _lerpDelta = 0;  // kept for the templates that set it; not used
};

namespace Engine {
// Templates write a keyframe as [factor] or [factor, seconds] and a state as a list of them.
template <>
struct ValueTraits<GOAnimScaleEntry> {
    static Value To(const GOAnimScaleEntry& e);
    static bool From(const Value& v, GOAnimScaleEntry& out);
};
template <>
struct ValueTraits<AnimScaleList> {
    static Value To(const AnimScaleList& l) {
        return ValueTraits<std::vector<GOAnimScaleEntry>>::To(l.animList);
    }
    static bool From(const Value& v, AnimScaleList& out) {
        return ValueTraits<std::vector<GOAnimScaleEntry>>::From(v, out.animList);
    }
};
}  // namespace Engine
