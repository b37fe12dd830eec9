/*
 * Scales the object between two local scales, blended by the base tweener's eased progress.
 */
#include "engine/tween/TweenScale.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenScale, Behaviour>("Engine.TweenScale")
        .Field("duration", static_cast<float TweenScale::*>(&TweenScale::duration))
        .Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to);
    return true;
}();
}  // namespace

Vector3 TweenScale::value() const {
    return transform()->localScale();
}

void TweenScale::set_value(const Vector3& v) {
    transform()->set_localScale(v);
}

// go must not be null, since Prepare calls into it for the component.
std::shared_ptr<TweenScale> TweenScale::Begin(GameObject* go, float duration, const Vector3& to,
                                              bool newObj) {
    auto tween = Prepare<TweenScale>(go, duration, newObj);
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenScale::OnUpdate(float eased) {
    // Each axis blends on its own: from (1, 1, 1) to (2, 1, 1), an eased progress of 0.25 gives
    // (1.25, 1, 1).
    set_value(Vector3::LerpUnclamped(from, to, eased));
}

}  // namespace Engine
