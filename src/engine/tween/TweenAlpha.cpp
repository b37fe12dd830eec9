/*
 * Fades the alpha of the object's Graphic: the base tweener's eased progress is blended between
 * from and to and written through set_value.
 */
#include "engine/tween/TweenAlpha.h"

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {
// duration is declared in the base class, so its member pointer needs the cast to have this
// class's type like the other fields.
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenAlpha, Behaviour>("Engine.TweenAlpha")
        .Field("duration", static_cast<float TweenAlpha::*>(&TweenAlpha::duration))
        .Field("from", &TweenAlpha::from)
        .Field("to", &TweenAlpha::to);
    return true;
}();
}  // namespace

float TweenAlpha::value() const {
    auto g = GetComponent<Graphic>();
    return g ? g->color().a : 1.0f;
}

void TweenAlpha::set_value(float v) {
    if (auto g = GetComponent<Graphic>()) {
        // The colour is read again on every write, so a red, green or blue change made during the
        // fade survives.
        Color c = g->color();
        c.a = v;
        g->set_color(c);
    }
}

std::shared_ptr<TweenAlpha> TweenAlpha::Begin(GameObject* go, float duration, float to,
                                              bool newObj) {
    auto tween = Prepare<TweenAlpha>(go, duration, newObj);
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenAlpha::OnUpdate(float eased) {
    set_value(Mathf::LerpUnclamped(from, to, eased));
}

}  // namespace Engine
