/*
 * Fades a UI subtree through the CanvasGroup on its object: each eased step from the base tweener
 * becomes an alpha between from and to, and nothing is written without a group.
 */
#include "engine/tween/TweenCanvasGroupAlpha.h"

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenCanvasGroupAlpha, Behaviour>("Engine.TweenCanvasGroupAlpha")
        .Field("duration",
               static_cast<float TweenCanvasGroupAlpha::*>(&TweenCanvasGroupAlpha::duration))
        .Field("from", &TweenCanvasGroupAlpha::from)
        .Field("to", &TweenCanvasGroupAlpha::to);
    return true;
}();
}  // namespace

float TweenCanvasGroupAlpha::value() const {
    auto g = GetComponent<CanvasGroup>();
    // Without a group the value reads as 1, so Begin still gets a defined start.
    return g ? g->alpha() : 1.0f;
}

void TweenCanvasGroupAlpha::set_value(float v) {
    // set_alpha clamps to 0..1, so a blend past the target, such as 1.2, is stored as 1.
    if (auto g = GetComponent<CanvasGroup>()) g->set_alpha(v);
}

std::shared_ptr<TweenCanvasGroupAlpha> TweenCanvasGroupAlpha::Begin(GameObject* go, float duration,
                                                                    float to, bool newObj) {
    auto tween = Prepare<TweenCanvasGroupAlpha>(go, duration, newObj);
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenCanvasGroupAlpha::OnUpdate(float eased) {
    set_value(Mathf::LerpUnclamped(from, to, eased));
}

}  // namespace Engine
