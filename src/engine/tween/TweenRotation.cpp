/*
 * Turns the object between two rotations relative to its parent, so a turn of the parent still
 * carries the object along during the tween.
 */
#include "engine/tween/TweenRotation.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenRotation, Behaviour>("Engine.TweenRotation")
        .Field("duration", static_cast<float TweenRotation::*>(&TweenRotation::duration))
        .Field("from", &TweenRotation::from)
        .Field("to", &TweenRotation::to);
    return true;
}();
}  // namespace

Quaternion TweenRotation::value() const {
    return transform()->localRotation();
}

void TweenRotation::set_value(const Quaternion& v) {
    transform()->set_localRotation(v);
}

std::shared_ptr<TweenRotation> TweenRotation::Begin(GameObject* go, float duration,
                                                    const Quaternion& to, bool newObj) {
    // A reused tween still holds the last run's from and to, so both are set here before the next
    // Update applies them.
    auto tween = Prepare<TweenRotation>(go, duration, newObj);
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenRotation::OnUpdate(float eased) {
    set_value(Quaternion::SlerpUnclamped(from, to, eased));
}

}  // namespace Engine
