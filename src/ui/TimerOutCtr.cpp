/*
 * Counts _remainTime down by each frame's delta and shows it as text and as an image fill, both
 * optional. InitProgress and set_TotalTime clear the stop flag and then run the same step as
 * Update, so a change shows at once and already costs one frame's time. The unit patterns are
 * translated once, on first use, and kept for later frames.
 */
#include "ui/TimerOutCtr.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/Format.h"

namespace Kiv {

namespace {
const bool g_registered = (TimerOutCtr::RegisterType(), true);

void AppendInt(std::string& out, int64_t value) {
    // Room for the 20 characters of the longest 64-bit value; to_chars writes no terminator, so
    // the end pointer sets the length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
}  // namespace

void TimerOutCtr::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<TimerOutCtr, Engine::Behaviour>("Kiv.TimerOutCtr")
            .Field("timePreText", &TimerOutCtr::timePreText)
            .Field("_text", &TimerOutCtr::_text)
            .Field("_image", &TimerOutCtr::_image);
    });
}

void TimerOutCtr::InitProgress(float totalTime, float remainTime) {
    (void)g_registered;
    _totalTime = totalTime;
    _remainTime = remainTime;
    _isStopped = false;
    Step();
}

void TimerOutCtr::set_TotalTime(float value) {
    _totalTime = value;
    _remainTime = value;
    _isStopped = false;
    Step();
}

Engine::Text* TimerOutCtr::text() const {
    return _text.get();
}

void TimerOutCtr::set_text(Engine::Text* text) {
    _text = Engine::WeakRef<Engine::Text>(text);
}

Engine::Image* TimerOutCtr::image() const {
    return _image.get();
}

void TimerOutCtr::set_image(Engine::Image* image) {
    _image = Engine::WeakRef<Engine::Image>(image);
}

void TimerOutCtr::SetTimeStrLimit(int limitLen) {
    _isTimeStrLenLimit = true;
    _timeStrLenLimit = limitLen;
}

std::string TimerOutCtr::TimeText(float seconds) const {
    std::string out;
    AppendTimeText(seconds, out);
    return out;
}

void TimerOutCtr::AppendTimeText(float seconds, std::string& out) const {
    if (!_patternsTranslated) {
        static const char* const kSources[] = {"{0}天", "{0}小时", "{0}分钟", "{0}秒"};
        for (size_t i = 0; i < _patterns.size(); ++i) {
            UnitPattern& p = _patterns[i];
            p.text = Util::TEXTWithoutLua(kSources[i]);
            // A pattern with one plain {0} is later pasted around the number; others keep npos and
            // go through Format.
            const size_t slot = p.text.find("{0}");
            // Any other brace (an escape, a format, a second {n} field) is left to Format.
            if (slot != std::string::npos && p.text.find_first_of("{}") == slot &&
                p.text.find_first_of("{}", slot + 3) == std::string::npos)
                p.slot = slot;
        }
        _patternsTranslated = true;
    }
    auto append = [&out](const UnitPattern& p, int64_t count) {
        if (p.slot == std::string::npos) {
            out += Format(p.text, count);
            return;
        }
        out.append(p.text, 0, p.slot);
        AppendInt(out, count);
        out.append(p.text, p.slot + 3);
    };
    // 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds, and a limit of 2 keeps the first
    // two. Units that come to zero are skipped without using up the limit, and below one second
    // nothing is appended.
    static const double kUnitSeconds[] = {86400, 3600, 60};
    int budget = _timeStrLenLimit;
    double left = seconds;
    for (size_t i = 0; i < 3; ++i) {
        const double count = std::trunc(left / kUnitSeconds[i]);
        if (count < 1 || budget <= 0) continue;
        append(_patterns[i], static_cast<int64_t>(count));
        left -= count * kUnitSeconds[i];
        if (_isTimeStrLenLimit) --budget;
    }
    if (left >= 1 && budget > 0) append(_patterns[3], static_cast<int64_t>(std::trunc(left)));
}

void TimerOutCtr::Step() {
    // A remaining time below 0 does nothing, not even the callback, while exactly 0 passes and
    // finishes in this step.
    if (_remainTime < 0 || _isStopped) return;
    _remainTime -= Engine::Time::deltaTime();
    if (auto* text = _text.get()) {
        _timeStr = timePreText;
        AppendTimeText(_remainTime, _timeStr);
        text->set_text(_timeStr);
    }
    if (auto* image = _image.get()) {
        // With 4 of 10 seconds left, direction 1 fills 0.4 and other directions 0.6.
        const float shown = _progDirection == 1 ? _remainTime : _totalTime - _remainTime;
        image->set_fillAmount(_totalTime != 0 ? shown / _totalTime : 0);
    }
    if (_remainTime <= 0) {
        // Set before the call, because a callback that starts a new time clears the flag, and
        // setting it afterwards would stop that new countdown.
        _isStopped = true;
        // The callback may give a new time; that one runs on.
        if (auto call = _callBack) call(gameObject(), nullptr);
    }
}

}  // namespace Kiv
