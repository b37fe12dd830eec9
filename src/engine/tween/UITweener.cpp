/*
 * Advances a tween's progress each frame, shapes it with an easing curve and hands the result to
 * the derived class's OnUpdate. Update moves the raw factor by frame time, then wraps, reflects or
 * ends it by style, and Sample does the easing. Only a once tween reaches Finish, which disables
 * the component; ResetToBeginning enables it again for another run.
 */
#include "engine/tween/UITweener.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// Four parabolas that meet at 1, at t of about 0.36, 0.73 and 0.91, with dips to 0.75, 0.9375 and
// 0.984375 between them; t = 1 ends at 1.
float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float UITweener::Ease(Method method, float t) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (method) {
        case Method::EaseIn:
            return 1 - std::cos(t * pi / 2);
        case Method::EaseOut:
            return std::sin(t * pi / 2);
        case Method::EaseInOut:
            return 0.5f - 0.5f * std::cos(t * pi);
        case Method::BounceIn:
            return 1 - BounceOut(1 - t);
        case Method::BounceOut:
            return BounceOut(t);
        case Method::Linear:
        default:
            return t;
    }
}

void UITweener::AddOnFinished(std::function<void()> listener) {
    if (listener) _onFinished.push_back(std::move(listener));
}

void UITweener::ResetToBeginning() {
    _factor = 0;
    _direction = 1;
    set_enabled(true);
}

void UITweener::Sample(float t) {
    OnUpdate(Ease(method, t));
}

void UITweener::Update() {
    // A zero duration reaches the target in one frame.
    const float step = duration > 0 ? Time::deltaTime() / duration : 1.0f;
    _factor += step * _direction;
    if (style == Style::Loop) {
        if (_factor > 1) _factor -= std::floor(_factor);
    } else if (style == Style::PingPong) {
        if (_factor > 1) {
            // Reflects the overshoot: 1.25 becomes 0.75 heading down, and in the branch below
            // -0.25 becomes 0.25 heading up.
            _factor = 1 - (_factor - std::floor(_factor));
            _direction = -1;
        } else if (_factor < 0) {
            _factor = -_factor - std::floor(-_factor);
            _direction = 1;
        }
    } else if (_factor >= 1) {
        // The target is applied before the listeners run, and the return keeps a tween restarted
        // by a listener from being sampled again in this call.
        _factor = 1;
        Sample(1);
        Finish();
        return;
    }
    Sample(_factor);
}

void UITweener::Finish() {
    // Disabling comes before the listeners, so one that restarts the tween leaves it enabled.
    set_enabled(false);
    // A listener may restart this tween (which replaces the listeners), so walk a copy; an error
    // in one listener is logged and the others still run.
    auto listeners = _onFinished;
    for (auto& listener : listeners) {
        try {
            listener();
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), "Engine.UITweener finished");
        }
    }
}

}  // namespace Engine
