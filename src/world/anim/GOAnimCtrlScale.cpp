/*
 * Scales an object through keyframes given as factors of the size it has when the play begins.
 * Play records that size, and SetupSegment turns each pair of factors into absolute scales for
 * Update to blend.
 */
#include "world/anim/GOAnimCtrlScale.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

Engine::Value Engine::ValueTraits<GOAnimScaleEntry>::To(const GOAnimScaleEntry& e) {
    return Value::Array{Value(double(e.scaleInPercentage)), Value(double(e.duration))};
}

bool Engine::ValueTraits<GOAnimScaleEntry>::From(const Value& v, GOAnimScaleEntry& out) {
    const auto* a = v.AsArray();
    if (!a || a->empty() || a->size() > 2) return false;
    // An entry of [1.5] alone lasts 1 second, unlike an alpha keyframe, whose missing duration is
    // 0.
    double factor = 1, duration = 1;
    if (!(*a)[0].TryDouble(factor)) return false;
    if (a->size() == 2 && !(*a)[1].TryDouble(duration)) return false;
    out = {float(factor), float(duration)};
    return true;
}

void GOAnimCtrlScale::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<GOAnimCtrlScale, Engine::Behaviour>("GOAnimCtrlScale")
            .Field("stateList", &GOAnimCtrlScale::stateList)
            .Field("_lerpDelta", &GOAnimCtrlScale::_lerpDelta);
        return true;
    }();
    (void)done;
}

void GOAnimCtrlScale::Play(int stateIndex) {
    _stepper.Start(stateList, stateIndex, "GOAnimCtrlScale", [this](const auto& a, const auto& b) {
        // Must come before SetupSegment, which multiplies by it. Only x is read, so y and z take
        // its size too: at x = 2, a factor of 1.5 gives (3, 3, 3).
        _initScaleVal = transform()->localScale().x;
        SetupSegment(a, b);
        // Shows the first keyframe at once instead of at the next Update.
        transform()->set_localScale(_from);
    });
}

void GOAnimCtrlScale::SetupSegment(const GOAnimScaleEntry& from, const GOAnimScaleEntry& to) {
    const float p = from.scaleInPercentage, q = to.scaleInPercentage;
    _from = Engine::Vector3(p, p, p) * _initScaleVal;
    _to = Engine::Vector3(q, q, q) * _initScaleVal;
}

void GOAnimCtrlScale::Update() {
    _stepper.Update(
        stateList, Engine::Time::deltaTime(),
        [this](float delta) {
            transform()->set_localScale(
                Engine::Vector3::Lerp(_from, _to, std::clamp(delta, 0.f, 1.f)));
        },
        [this](const auto& a, const auto& b) { SetupSegment(a, b); });
}
