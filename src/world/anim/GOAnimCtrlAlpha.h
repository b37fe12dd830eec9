#pragma once
// Plays a named state of alpha keyframes on its object's own material ("_Color" white with the
// animated alpha), then calls back. The states come with the object template.
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "world/anim/KeyframeStepper.h"

// One keyframe: its alpha and the seconds to the next one.
struct GOAnimAlphaEntry {
    float alpha = 0;
    float duration = 0;
};

// One state: at least two keyframes.
struct AnimAlphaList {
    std::vector<GOAnimAlphaEntry> animList;
};

class GOAnimCtrlAlpha : public Engine::Behaviour {
public:
    using GoAnimCtrlAlphaDelegate = std::function<void()>;

    static void RegisterTypes();

    // Plays the state, then calls `callback` at its end.
    void Play(int stateIndex, GoAnimCtrlAlphaDelegate callback);
    // The callback of an earlier play stays.
    void Play(int stateIndex);

    bool isPlay() const { return _stepper.isPlay(); }
    float curAlpha() const { return _curAlpha; }

    std::vector<AnimAlphaList> stateList;

protected:
    void OnEnable() override { _stepper.Stop(); }
    void Update() override;

private:
    bool Start(int stateIndex);
    void SetupSegment(const GOAnimAlphaEntry& from, const GOAnimAlphaEntry& to);

    KeyframeStepper<AnimAlphaList> _stepper;
    float _from = 0, _to = 0, _curAlpha = 0;
    // The renderer's own material, taken when a state starts: nothing swaps it during a play.
    std::shared_ptr<Engine::Material> _material;
    GoAnimCtrlAlphaDelegate _callback;
};

namespace Engine {
// Templates write a keyframe as [alpha] or [alpha, seconds] and a state as a list of them.
template <>
struct ValueTraits<GOAnimAlphaEntry> {
    static Value To(const GOAnimAlphaEntry& e);
    static bool From(const Value& v, GOAnimAlphaEntry& out);
};
template <>
struct ValueTraits<AnimAlphaList> {
    static Value To(const AnimAlphaList& l) {
        return ValueTraits<std::vector<GOAnimAlphaEntry>>::To(l.animList);
    }
    static bool From(const Value& v, AnimAlphaList& out) {
        return ValueTraits<std::vector<GOAnimAlphaEntry>>::From(v, out.animList);
    }
};
}  // namespace Engine
