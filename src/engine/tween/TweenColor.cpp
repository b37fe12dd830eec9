/*
 * Blends the whole colour of the object's Graphic, alpha included, so a TweenAlpha running on the
 * same object competes with it for the alpha and the later write wins.
 */
#include "engine/tween/TweenColor.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace Engine {
namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<TweenColor, Behaviour>("Engine.TweenColor")
        .Field("duration", static_cast<float TweenColor::*>(&TweenColor::duration))
        .Field("from", &TweenColor::from)
        .Field("to", &TweenColor::to);
    return true;
}();
}  // namespace

Color TweenColor::value() const {
    auto g = GetComponent<Graphic>();
    return g ? g->color() : Color(1, 1, 1, 1);
}

void TweenColor::set_value(const Color& v) {
    if (auto g = GetComponent<Graphic>()) g->set_color(v);
}

std::shared_ptr<TweenColor> TweenColor::Begin(GameObject* go, float duration, const Color& to,
                                              bool newObj) {
    auto tween = Prepare<TweenColor>(go, duration, newObj);
    // Prepare has only reset the progress; the start is read off the graphic here, so a restart
    // halfway continues from the colour it has then.
    tween->from = tween->value();
    tween->to = to;
    return tween;
}

void TweenColor::OnUpdate(float eased) {
    set_value(Color::LerpUnclamped(from, to, eased));
}

}  // namespace Engine
