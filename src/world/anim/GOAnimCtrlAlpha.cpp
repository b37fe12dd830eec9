/*
 * Fades an object's material by stepping through alpha keyframes. Start hands the chosen state to
 * the stepper and fetches the material; Update lets the stepper advance time, blends between the
 * two alphas SetupSegment stored, and runs the callback when the state ends.
 */
#include "world/anim/GOAnimCtrlAlpha.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

Engine::Value Engine::ValueTraits<GOAnimAlphaEntry>::To(const GOAnimAlphaEntry& e) {
    return Value::Array{Value(double(e.alpha)), Value(double(e.duration))};
}

bool Engine::ValueTraits<GOAnimAlphaEntry>::From(const Value& v, GOAnimAlphaEntry& out) {
    const auto* a = v.AsArray();
    if (!a || a->empty() || a->size() > 2) return false;
    // An entry of [0.5] alone gets duration 0. `out` is written only once all numbers have been
    // read, so a bad entry leaves it untouched.
    double alpha = 0, duration = 0;
    if (!(*a)[0].TryDouble(alpha)) return false;
    if (a->size() == 2 && !(*a)[1].TryDouble(duration)) return false;
    out = {float(alpha), float(duration)};
    return true;
}

void GOAnimCtrlAlpha::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<GOAnimCtrlAlpha, Engine::Behaviour>("GOAnimCtrlAlpha")
            .Field("stateList", &GOAnimCtrlAlpha::stateList);
        return true;
    }();
    (void)done;
}

bool GOAnimCtrlAlpha::Start(int stateIndex) {
    if (!_stepper.Start(stateList, stateIndex, "GOAnimCtrlAlpha",
                        [this](const auto& a, const auto& b) { SetupSegment(a, b); }))
        return false;
    auto renderer = GetComponent<Engine::Renderer>();
    // Without a renderer the play still runs and still calls back; only the colour is not written.
    _material = renderer ? renderer->material() : nullptr;
    return true;
}

void GOAnimCtrlAlpha::Play(int stateIndex, GoAnimCtrlAlphaDelegate callback) {
    // Stored only when the state started, so a failed play leaves the earlier callback in place.
    if (Start(stateIndex)) _callback = std::move(callback);
}

void GOAnimCtrlAlpha::Play(int stateIndex) {
    Start(stateIndex);
}

void GOAnimCtrlAlpha::SetupSegment(const GOAnimAlphaEntry& from, const GOAnimAlphaEntry& to) {
    _from = from.alpha;
    _to = to.alpha;
}

void GOAnimCtrlAlpha::Update() {
    const bool ended = _stepper.Update(
        stateList, Engine::Time::deltaTime(),
        [this](float delta) {
            // From alpha 1 to 0.25, a delta of 0.5 gives 1 - 0.75 * 0.5 = 0.625.
            _curAlpha = _from + (_to - _from) * delta;
            if (_material) _material->SetColor("_Color", {1, 1, 1, _curAlpha});
        },
        [this](const auto& a, const auto& b) { SetupSegment(a, b); });
    // A copy: the callback may start another play, which replaces it.
    if (ended) {
        if (auto callback = _callback) callback();
    }
}
