/*
 * Moves an image fill by _speed per frame towards _end, going through full _times times first. The
 * setters only change the target, direction and wrap count and then call Run, which enables the
 * component; Update does the moving and OnFinish snaps to the target and disables it again. While
 * wraps are left the target is not looked at. Callbacks are copied before they are called, so a
 * handler may replace itself.
 */
#include "ui/UIProgressAnimation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kiv {

namespace {
const bool g_registered = (UIProgressAnimation::RegisterType(), true);
}

void UIProgressAnimation::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIProgressAnimation, Engine::Behaviour>("Kiv.UIProgressAnimation")
            .Field("_textLevel", &UIProgressAnimation::_textLevel);
    });
}

void UIProgressAnimation::Awake() {
    (void)g_registered;
    _image = Engine::WeakRef<Engine::Image>(GetComponent<Engine::Image>());
}

void UIProgressAnimation::OnDestroy() {
    _updateCallback = nullptr;
    _endCallback = nullptr;
    _filledCallback = nullptr;
}

void UIProgressAnimation::SetBaseNumber(float start, bool isUpdateUi) {
    _times = 0;
    _start = std::min(start, 1.0f);
    if (isUpdateUi)
        if (auto* image = _image.get()) image->set_fillAmount(_start);
}

void UIProgressAnimation::SetProgressBar(float end, int times, bool isDir, bool isDisableDir) {
    // A lower target is reached by going up through full: from 0.8 to 0.3 one wrap is added, so
    // the fill runs to 1, restarts at 0 and stops at 0.3. No wrap is added if some are already
    // pending.
    if (!isDir && _times <= 0 && (end < _start || (_isRunning && end < _end))) _times += 1;
    _end = std::min(end, 1.0f);
    _isDirect = false;
    if (!isDir || isDisableDir) {
        // An earlier downward run may have left the speed negative.
        _speed = std::fabs(_speed);
    } else if (_end < _start) {
        _speed = -std::fabs(_speed);
        _isDirect = true;
    } else {
        _speed = std::fabs(_speed);
    }
    if (times > 0) _times += times;
    Run();
}

void UIProgressAnimation::AddProgressBarTimes(int times) {
    _times += times;
    Run();
}

void UIProgressAnimation::SetProgressBarTimes(int times) {
    _times = times;
    Run();
}

void UIProgressAnimation::Run() {
    _isRunning = true;
    set_enabled(true);
}

void UIProgressAnimation::Stop() {
    _isRunning = false;
    set_enabled(false);
}

void UIProgressAnimation::SetTextTrans(Engine::Text* text) {
    _textLevel = Engine::WeakRef<Engine::Text>(text);
}

void UIProgressAnimation::RaiseLevel() {
    auto* text = _textLevel.get();
    if (!text) return;
    const std::string& s = text->text();
    int32_t level = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
    // Only a whole decimal number that can go up by one is raised.
    if (ec != std::errc() || end != s.data() + s.size() || level == INT32_MAX) return;
    text->set_text(std::to_string(level + 1));
}

void UIProgressAnimation::Update() {
    if (!_isRunning) {
        // Covers a component that was enabled without a run; Run enables it again when needed.
        set_enabled(false);
        return;
    }
    _start += _speed;
    auto* image = _image.get();
    if (_times <= 0) {
        if (_isDirect ? _start <= _end : _start >= _end) {
            OnFinish();
        } else if (image) {
            image->set_fillAmount(_start);
        }
    } else {
        if (_start >= 1) {
            --_times;
            // What the step went past 1 is dropped, and the target is first tested in the next
            // frame.
            _start = 0;
            RaiseLevel();
            if (auto filled = _filledCallback) filled({});
        }
        // Looked up again because the filled callback may have destroyed the image.
        if ((image = _image.get())) image->set_fillAmount(_start);
    }
    if (auto update = _updateCallback) update({Engine::Value(_start)});
}

void UIProgressAnimation::OnFinish() {
    // The last step may pass the target, so the fill is set to it exactly.
    _start = _end;
    if (auto* image = _image.get()) image->set_fillAmount(_end);
    // Stops before the callback, so a new run started from there stays enabled.
    Stop();
    if (auto done = _endCallback) done({});
}

}  // namespace Kiv
