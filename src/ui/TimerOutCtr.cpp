#include "ui/TimerOutCtr.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "util/Format.h"
#include "util/UtilHost.h"

namespace Kiv {

namespace {
const bool g_registered = (TimerOutCtr::RegisterType(), true);

std::string Translate(const std::string& text) {
    const auto& t = Util::host().textWithoutLua;
    return t ? t(text) : text;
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
    struct Unit {
        double seconds;
        const char* pattern;
    };
    static const Unit kUnits[] = {{86400, "{0}天"}, {3600, "{0}小时"}, {60, "{0}分钟"}};
    std::string out;
    int budget = _timeStrLenLimit;
    double left = seconds;
    for (const Unit& u : kUnits) {
        const double count = std::trunc(left / u.seconds);
        if (count < 1 || budget <= 0) continue;
        out += Format(Translate(u.pattern), static_cast<int64_t>(count));
        left -= count * u.seconds;
        if (_isTimeStrLenLimit) --budget;
    }
    if (left >= 1 && budget > 0)
        out += Format(Translate("{0}秒"), static_cast<int64_t>(std::trunc(left)));
    return out;
}

void TimerOutCtr::Step() {
    if (_remainTime < 0 || _isStopped) return;
    _remainTime -= Engine::Time::deltaTime();
    if (auto* text = _text.get()) {
        _timeStr = timePreText;
        _timeStr += TimeText(_remainTime);
        text->set_text(_timeStr);
    }
    if (auto* image = _image.get()) {
        const float shown = _progDirection == 1 ? _remainTime : _totalTime - _remainTime;
        image->set_fillAmount(_totalTime != 0 ? shown / _totalTime : 0);
    }
    if (_remainTime <= 0) {
        _isStopped = true;
        // The callback may give a new time; that one runs on.
        if (auto call = _callBack) call(gameObject(), nullptr);
    }
}

}  // namespace Kiv
