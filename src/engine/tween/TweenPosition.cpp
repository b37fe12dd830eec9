/*
 * Moves an object between two positions, made of anchored x and y plus local z for a UI object and
 * of the local position for others; value and set_value must agree on this mix, or a tween begun
 * from the current value would jump.
 */
#include "engine/tween/TweenPosition.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenPosition, Behaviour>("Engine.TweenPosition")
        .Field("duration", static_cast<float TweenPosition::*>(&TweenPosition::duration))
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to);
    return true;
}();
}  // namespace

Vector3 TweenPosition::value() const {
    Transform* t = transform();
    if (auto* rt = RectTransform::Of(t)) {
        Vector2 ap = rt->anchoredPosition();
        return {ap.x, ap.y, rt->localPosition().z};
    }
    return t->localPosition();
}

void TweenPosition::set_value(const Vector3& v) {
    Transform* t = transform();
    if (auto* rt = RectTransform::Of(t)) {
        Vector3 lp = rt->localPosition();
        // Only z is meant to change here, so x and y are passed back as read; the anchored
        // position set afterwards decides them.
        if (lp.z != v.z) rt->set_localPosition({lp.x, lp.y, v.z});
        rt->set_anchoredPosition({v.x, v.y});
    } else {
        t->set_localPosition(v);
    }
}

std::shared_ptr<TweenPosition> TweenPosition::Begin(GameObject* go, float duration,
                                                    const Vector3& to, bool newObj) {
    auto tween = Prepare<TweenPosition>(go, duration, newObj);
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenPosition::OnUpdate(float eased) {
    set_value(Vector3::LerpUnclamped(from, to, eased));
}

}  // namespace Engine
