/*
 * Play puts the object at startScale and starts a tween to targetScale, whose end reaches the
 * callback through finishAct.
 */
#include "ui/UIScaleEffect.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenScale.h"

namespace Kiv {

namespace {
const bool g_registered = (UIScaleEffect::RegisterType(), true);
}

void UIScaleEffect::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIScaleEffect, Engine::Behaviour>("Kiv.UIScaleEffect")
            .Field("duration", &UIScaleEffect::duration)
            .Field("startScale", &UIScaleEffect::startScale)
            .Field("targetScale", &UIScaleEffect::targetScale);
    });
}

void UIScaleEffect::Play() {
    (void)g_registered;
    transform()->set_localScale(startScale);
    auto tween = Engine::TweenScale::Begin(gameObject(), duration, targetScale, true);
    tween->style = Engine::UITweener::Style::Once;
    tween->method = Engine::UITweener::Method::EaseInOut;
    // The callback is read when the tween ends, so one set after Play is still used. The local
    // copy lets it replace itself while running.
    finishAct = [this] {
        if (auto cb = _finishCallback) cb({});
    };
    // The tween can outlast this component; the weak reference turns its end into a no-op once the
    // component is gone.
    Engine::WeakRef<UIScaleEffect> self(this);
    tween->AddOnFinished([self] {
        if (auto* e = self.get(); e && e->finishAct) e->finishAct();
    });
}

void UIScaleEffect::OnDestroy() {
    _finishCallback = nullptr;
    finishAct = nullptr;
}

}  // namespace Kiv
