/*
 * Runs a timed alpha change on its object and reports the start and the end. StartFade resets the
 * clock and enables the component, Update adds frame time and applies the blend, and FinishFade
 * sets the end value, calls `finished` and stops. StopFade alone ends a fade early, leaving the
 * alpha where it is and `finished` uncalled.
 */
#include "ui/UIFade.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIAlpha.h"

namespace Kiv {

namespace {
const bool g_registered = (UIFade::RegisterType(), true);
}

void UIFade::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIFade, Engine::Behaviour>("Kiv.UIFade")
            .Field("to", &UIFade::to)
            .Field("from", &UIFade::from)
            .Field("duration", &UIFade::duration)
            .Field("isAwakeStart", &UIFade::isAwakeStart);
    });
}

void UIFade::Awake() {
    (void)g_registered;
    if (isAwakeStart) StartFade(true);
}

void UIFade::StartFade(bool grad) {
    // Called through a copy, so the callback may replace `started` while it runs.
    if (auto s = started) s();
    _timeDe = 0;
    _isStart = true;
    _isGrad = grad;
    // Applies time zero now, so a gradual fade does not show the old alpha until the next Update.
    if (_isGrad) ApplyCurrent();
    set_enabled(true);
}

void UIFade::ApplyCurrent() {
    if (!_isGrad || from < 0) return;
    // A zero duration has no gradual part: straight to the end value.
    if (duration != 0) {
        // Fading from 0 to 1 over 2 seconds, 0.5 seconds in gives t = 0.25 and alpha 0.25. Past t
        // = 1 the code falls through to `to`, so a long frame cannot overshoot.
        const float t = _timeDe / duration;
        if (t <= 1) {
            SetAlpha(from + t * (to - from));
            return;
        }
    }
    SetAlpha(to);
}

void UIFade::Update() {
    if (!_isStart) return;
    _timeDe += Engine::Time::deltaTime();
    ApplyCurrent();
    if (_timeDe >= duration) FinishFade();
}

void UIFade::SetAlpha(float alpha) {
    if (!gameObject()) return;
    auto a = gameObject()->GetComponent<UIAlpha>();
    if (!a) a = gameObject()->AddComponent<UIAlpha>();
    a->UpdateAlpha(alpha);
}

void UIFade::FinishFade() {
    if (gameObject()) {
        if (auto a = gameObject()->GetComponent<UIAlpha>()) a->UpdateAlpha(to);
    }
    if (auto f = finished) f();
    StopFade();
}

void UIFade::StopFade() {
    _isStart = false;
    _timeDe = 0;
    set_enabled(false);
}

void UIFade::OnDestroy() {
    finished = nullptr;
    started = nullptr;
}

}  // namespace Kiv
