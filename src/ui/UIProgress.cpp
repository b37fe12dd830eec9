/*
 * Drives a countdown bar and its time text from one step routine. The setters store the total and
 * remaining time and step at once, and Update repeats the step each frame until the fill reaches
 * 1. That sets _isFinish, which stops further steps, and calls the callback.
 */
#include "ui/UIProgress.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kiv {

namespace {
const bool g_registered = (UIProgress::RegisterType(), true);
}

void UIProgress::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UIProgress, Engine::Behaviour>("Kiv.UIProgress");
    });
}

void UIProgress::Awake() {
    (void)g_registered;
    if (auto* bar = transform()->Find("ProgBar"))
        _image = Engine::WeakRef<Engine::Image>(bar->gameObject()->GetComponent<Engine::Image>());
    _text = Engine::WeakRef<Engine::Text>(GetComponentInChildren<Engine::Text>(true));
    // Without a bar image the countdown never steps, so neither the text nor the callback is
    // served.
    if (!_image) _isFinish = true;
}

void UIProgress::InitUIProgress(float totalTime, float remainTime) {
    _totalTime = totalTime;
    _passTime = totalTime - remainTime;
    _savedRemainTime = remainTime;
    // No total: nothing elapsed to show (and the step leaves such a bar alone).
    if (_savedPercent == 0 && totalTime > 0) _savedPercent = (totalTime - remainTime) / totalTime;
    Step();
}

// The fill is left as it is, so it runs from its current value to full over the new time.
void UIProgress::set_TotalTime(float value) {
    _totalTime = value;
    _savedRemainTime = value;
    _passTime = 0;
    Step();
}

void UIProgress::Step() {
    if (_isFinish || _totalTime <= 0 || _savedRemainTime <= 0) return;
    const float dt = Engine::Time::deltaTime();
    _passTime += dt;
    // Closes the share dt / remaining of the gap to full, using the time left before this step.
    // From 0.2 with 8 s left, a 2 s step gives 0.2 + 0.8 * 2 / 8 = 0.4; the next, with 6 s left,
    // gives 0.6.
    _savedPercent += (1 - _savedPercent) * dt / _savedRemainTime;
    _savedRemainTime = _totalTime - _passTime;
    // The frame in which the time runs out shows full, whatever rounding made of the sum.
    if (_savedRemainTime <= 0 && _savedPercent < 1) _savedPercent = 1;
    auto* image = _image.get();
    if (image) image->set_fillAmount(_savedPercent);
    if (auto* text = _text.get()) {
        TimeString(_totalTime - _passTime, _timeStr);
        text->set_text(_timeStr);
    }
    if (_savedPercent >= 1) {
        // Set before the call, so a handler that sets a new time does not step the bar again.
        _isFinish = true;
        if (auto call = _callBack) call(gameObject(), nullptr);
    }
}

void UIProgress::TimeString(float r, std::string& out) {
    // Runs every frame: the digits go straight into out, as Format("{0}unit", n) would write them.
    auto append = [&out](int64_t count, const char* unit) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
        out += unit;
    };
    out.clear();
    if (r / 3600 >= 1) {
        const float h = std::floor(r / 3600);
        append(static_cast<int64_t>(h), "小时");
        r -= 3600 * h;
    }
    if (r / 60 >= 1) {
        const float m = std::floor(r / 60);
        append(static_cast<int64_t>(m), "分钟");
        r -= 60 * m;
    }
    // 3725.5 s leaves 125.5 after one hour and 5.5 after two minutes, so this writes 5 + 1 = 6
    // seconds. Exactly 60 s gives one minute and 0 seconds.
    append(static_cast<int64_t>(std::trunc(r)) + (r > 0 ? 1 : 0), "秒");
}

}  // namespace Kiv
