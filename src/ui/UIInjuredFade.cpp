/*
 * Plays a timed colour blend on one image. StartPlayEffect resets the state and takes the first
 * step, Update takes the later ones, and Step calls End once the time exceeds `duation`.
 */
#include "ui/UIInjuredFade.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Kiv {

namespace {
const bool g_registered = (UIInjuredFade::RegisterType(), true);
}

void UIInjuredFade::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIInjuredFade, Engine::Behaviour>("Kiv.UIInjuredFade")
            .Field("targetImage", &UIInjuredFade::targetImage)
            .Field("fromColor", &UIInjuredFade::fromColor)
            .Field("toColor", &UIInjuredFade::toColor)
            .Field("duation", &UIInjuredFade::duation);
    });
}

float UIInjuredFade::GetSpeed() const {
    // Despite its name this is progress: 0.25 of 0.5 seconds gives 0.5. The zero case avoids
    // dividing by zero.
    return duation == 0 ? 10000.0f : _nowTime / duation;
}

void UIInjuredFade::StartPlayEffect() {
    (void)g_registered;
    auto image = targetImage.lock();
    if (!image) return;
    image->set_color(fromColor);
    _isPlay = true;
    _nowTime = 0;
    Step();
}

void UIInjuredFade::End() {
    // Cleared before the callback, so `finished` may start the effect again and the new run
    // survives.
    _isPlay = false;
    if (auto f = finished) f();
}

void UIInjuredFade::Update() {
    Step();
}

void UIInjuredFade::Step() {
    if (!_isPlay) return;
    auto image = targetImage.lock();
    // If the image is gone, the clock stands still and `finished` is not called from here.
    if (!image) return;
    _nowTime += Engine::Time::deltaTime();
    image->set_color(Engine::Color::Lerp(fromColor, toColor, GetSpeed()));
    if (_nowTime > duation) {
        _nowTime = 0;
        End();
    }
}

}  // namespace Kiv
