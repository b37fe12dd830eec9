/*
 * Runs an image fill to a value within a set time, with optional passes through full. SetNewValue
 * adds to the pending passes and time, Update derives the fill from the time run so far, and
 * EndRun settles on the end value and clears the sums for the next run.
 */
#include "ui/UIProgressAnimationExtra.h"

#include <cmath>
#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Kiv {

namespace {
const bool g_registered = (UIProgressAnimationExtra::RegisterType(), true);
}

void UIProgressAnimationExtra::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UIProgressAnimationExtra, Engine::Behaviour>(
            "Kiv.UIProgressAnimationExtra");
    });
}

void UIProgressAnimationExtra::Awake() {
    (void)g_registered;
    _image = Engine::WeakRef<Engine::Image>(GetComponent<Engine::Image>());
}

void UIProgressAnimationExtra::SetBaseValue(float start) {
    _times = 0;
    _curRunTime = 0;
    _leftTime = 0;
    _start = _end = _cur = start;
    _isFinish = true;
    if (auto* image = _image.get()) image->set_fillAmount(start);
}

void UIProgressAnimationExtra::SetNewValue(float end, int times, float useTime) {
    _end = end;
    _isFinish = false;
    _times += times;
    _leftTime += useTime;
}

void UIProgressAnimationExtra::EndRun() {
    _isFinish = true;
    _curRunTime = 0;
    _leftTime = 0;
    _times = 0;
    _cur = _start = _end;
}

void UIProgressAnimationExtra::Update() {
    if (_isFinish) return;
    _curRunTime += Engine::Time::deltaTime();
    if (_leftTime <= 0) {
        _cur = _end;
    } else {
        // The whole way is the difference plus one per pass, and the fraction is shown. From 0.2
        // to 0.5 with one pass in 2 s the way is 1.3: after 1 s v is 0.85, after 1.5 s it is 1.175
        // and shows 0.175.
        const float v = _start + _curRunTime * (_end - _start + _times) / _leftTime;
        _cur = v - std::floor(v);
    }
    // Comes before the fill is set, so the last frame shows _end itself; an end of 1 would
    // otherwise wrap to 0.
    if (_curRunTime >= _leftTime) EndRun();
    if (auto* image = _image.get()) image->set_fillAmount(_cur);
}

}  // namespace Kiv
