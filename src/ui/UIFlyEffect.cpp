/*
 * Starts a one-shot position tween and passes its end on to the finish callback. The end travels
 * from the tween to finishAct and from there to _finishCallback, which is read only on arrival, so
 * it can still be set after Play().
 */
#include "ui/UIFlyEffect.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenPosition.h"

namespace Kiv {

namespace {
const bool g_registered = (UIFlyEffect::RegisterType(), true);
}

void UIFlyEffect::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIFlyEffect, Engine::Behaviour>("Kiv.UIFlyEffect")
            .Field("duration", &UIFlyEffect::duration)
            .Field("targetPos", &UIFlyEffect::targetPos);
    });
}

void UIFlyEffect::Play() {
    (void)g_registered;
    auto tween = Engine::TweenPosition::Begin(gameObject(), duration, targetPos, true);
    tween->style = Engine::UITweener::Style::Once;
    tween->method = Engine::UITweener::Method::EaseInOut;
    finishAct = [this] {
        // A copy: the callback may replace itself.
        if (auto cb = _finishCallback) cb({});
    };
    // The tween's callback may outlive this component, so it holds a weak reference. finishAct
    // captures a raw `this` and is reached here only while that reference is alive.
    Engine::WeakRef<UIFlyEffect> self(this);
    tween->AddOnFinished([self] {
        if (auto* e = self.get(); e && e->finishAct) e->finishAct();
    });
}

void UIFlyEffect::OnDestroy() {
    _finishCallback = nullptr;
    finishAct = nullptr;
}

}  // namespace Kiv
