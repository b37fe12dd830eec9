/*
 * StartMarquee stores a run and resets its counters, and LateUpdate then derives the position from
 * the time spent in the current pass instead of adding up steps. Each finished pass restarts that
 * time, and the run stops once enough passes are counted.
 */
#include "ui/UIMarquee.h"

#include <mutex>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

namespace {
const bool g_registered = (UIMarquee::RegisterType(), true);
}

void UIMarquee::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UIMarquee, Engine::Behaviour>("Kiv.UIMarquee");
    });
}

void UIMarquee::Awake() {
    (void)g_registered;
    _rectTrans = Engine::WeakRef<Engine::RectTransform>(Engine::RectTransform::Of(gameObject()));
}

// Calling this during a run replaces it from the first pass, without reporting the old one's end.
void UIMarquee::StartMarquee(float speed, const Engine::Vector2& startPos,
                             const Engine::Vector2& endPos, int times) {
    _speed = speed;
    _startPos = startPos;
    _endPos = endPos;
    _times = times;
    _curDt = 0;
    _curTimes = 0;
    _isStart = true;
    _distance = Engine::Vector2::Distance(startPos, endPos);
}

void UIMarquee::LateUpdate() {
    if (!_isStart) return;
    _curDt += Engine::Time::deltaTime();
    float d = _curDt * _speed;
    // Overshoot is cut to the end position and not carried into the next pass.
    if (d > _distance) {
        _curDt = 0;
        _curTimes += 1;
        d = _distance;
    }
    if (auto* rect = _rectTrans.get()) {
        rect->set_anchoredPosition(
            _distance > 0 ? Engine::Vector2(_startPos + (_endPos - _startPos) * (d / _distance))
                          : _endPos);
    }
    // With times at 0 or less, this already holds on the first frame.
    if (_curTimes >= static_cast<float>(_times)) {
        _isStart = false;
        // _isStart is cleared before the call, and the callback is copied, so it can start a new
        // marquee or replace onMarqueeEnd.
        if (auto end = onMarqueeEnd) end({});
    }
}

}  // namespace Kiv
