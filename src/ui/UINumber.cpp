/*
 * SetNumberAndRuntime records the run and enables the component, Update works out the number from
 * the elapsed share of the run time, and OnFinish sets the exact end value and stops. The
 * component disables itself whenever no run is active, so idle numbers cost no updates.
 */
#include "ui/UINumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "util/Format.h"

namespace Kiv {

namespace {
const bool g_registered = (UINumber::RegisterType(), true);
}

void UINumber::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UINumber, Engine::Behaviour>("Kiv.UINumber");
    });
}

void UINumber::Awake() {
    (void)g_registered;
    _text = Engine::WeakRef<Engine::Text>(GetComponent<Engine::Text>());
}

void UINumber::Update() {
    if (!_isRunning) {
        set_enabled(false);
        return;
    }
    _costTime = std::min(_costTime + Engine::Time::deltaTime(), _runTime);
    if (_runTime > 0) {
        // Single precision, truncated toward zero, as the number has always counted; the
        // sum is kept between the two ends so no step can overflow.
        const float span = static_cast<float>(int64_t{_end} - _orgStart);
        // From 10 to 20 over 2 seconds, 0.5 seconds gives 0.5 * 10 / 2 = 2.5, cut to 2, so 12 is
        // shown.
        const double step = std::trunc(_costTime * span / _runTime);
        const double lo = std::min(_orgStart, _end), hi = std::max(_orgStart, _end);
        _start = static_cast<int>(std::clamp(_orgStart + step, lo, hi));
    }
    // With a run time of 0 or less, the min above has already brought _costTime down to _runTime,
    // so this finishes at once.
    if (_costTime >= _runTime)
        OnFinish();
    else
        DisplayNumber();
}

void UINumber::OnFinish() {
    _start = _end;
    DisplayNumber();
    Stop();
}

void UINumber::SetBaseNumber(int start, bool isUpdateUi) {
    _start = start;
    if (isUpdateUi) DisplayNumber();
}

void UINumber::DisplayNumber() {
    if (auto* text = _text.get()) text->set_text(Format(_formatString, _start));
}

// The count starts from the current _start, so a call during a run goes on from the number reached
// so far.
void UINumber::SetNumberAndRuntime(int end, float runTime) {
    _runTime = runTime;
    _costTime = 0;
    _end = end;
    _orgStart = _start;
    _isRunning = true;
    set_enabled(true);
}

void UINumber::Stop() {
    _isRunning = false;
    set_enabled(false);
}

}  // namespace Kiv
