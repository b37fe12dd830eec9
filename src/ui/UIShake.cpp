/*
 * Turns the target a little each frame and counts full swings until a burst is used up, then
 * decides whether another burst follows. PlayTolal copies the settings into working counters and
 * calls Play, which arms one burst; Update runs the delays, the swing and the end of the burst,
 * and calls Play again while bursts remain. The enabled flag acts as the run switch, and disabling
 * also restores the rotation saved in Awake.
 */
#include "ui/UIShake.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIShake::RegisterType(), true);
}

void UIShake::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIShake, Engine::Behaviour>("Kiv.UIShake")
            .Field("m_shakeObj", &UIShake::m_shakeObj)
            .Field("m_speed", &UIShake::m_speed)
            .Field("m_angle", &UIShake::m_angle)
            .Field("m_standardAngle", &UIShake::m_standardAngle)
            .Field("m_times", &UIShake::m_times)
            .Field("m_delayTimes", &UIShake::m_delayTimes)
            .Field("m_totalTimes", &UIShake::m_totalTimes)
            .Field("m_foreverDelayTime", &UIShake::m_foreverDelayTime)
            .Field("m_isFirstDelay", &UIShake::m_isFirstDelay)
            .Field("m_isForever", &UIShake::m_isForever)
            .Field("m_isPlay", &UIShake::m_isPlay);
    });
}

void UIShake::Awake() {
    (void)g_registered;
    if (auto* go = m_shakeObj.get()) _orgRot = go->transform()->rotation();
}

// Leaves the delays and _totalTimes alone, because Update also calls this between bursts. Called
// directly while _totalTimes is still 0, it gives a single burst.
void UIShake::Play() {
    _isFinish = false;
    _isTurn = false;
    _times = m_times;
    set_enabled(true);
}

void UIShake::PlayTolal() {
    _isFirstDelay = m_isFirstDelay;
    _isForever = m_isForever;
    _delayTimes = m_delayTimes;
    _totalTimes = m_totalTimes;
    _foreverDelayTime = m_foreverDelayTime;
    _isForeverFinish = false;
    Play();
}

void UIShake::RestoreRotation() {
    if (auto* go = m_shakeObj.get()) go->transform()->set_rotation(_orgRot);
}

void UIShake::Update() {
    if (m_isPlay) {
        // Cleared before the start, so one setting gives one shake.
        m_isPlay = false;
        PlayTolal();
    }
    const float dt = Engine::Time::deltaTime();
    if (_isFirstDelay && _delayTimes > 0) {
        _delayTimes -= dt;
        return;
    }
    // Checked after the burst delay, so the two waits add up: with the defaults, 0.3 s and then 5
    // s between series.
    if (_isForeverFinish && _foreverDelayTime > 0) {
        _foreverDelayTime -= dt;
        return;
    }
    auto* target = m_shakeObj.get();
    if (_isFinish || !target) {
        set_enabled(false);
        return;
    }
    const float h = m_angle / 2, s = m_standardAngle;
    // The sign of m_speed holds the direction, so the setting itself changes during a shake.
    _currentAngle += m_speed * dt;
    if (_currentAngle > s + h) {
        m_speed = -std::fabs(m_speed);
        // A swing counts at the upper end only if the lower end was reached first. With m_angle 50
        // and m_standardAngle 0, passing 25 the first time just reverses; passing -25 sets
        // _isTurn, and the next pass of 25 takes one off _times.
        if (_isTurn) {
            _isTurn = false;
            _currentAngle = h;
            --_times;
        }
    } else if (_currentAngle < s - h) {
        m_speed = std::fabs(m_speed);
        _isTurn = true;
        _currentAngle = -h;
    }
    target->transform()->set_rotation(Engine::Quaternion::Euler(0, 0, _currentAngle));
    if (_times > 0) return;

    // The burst is over.
    RestoreRotation();
    _isFinish = true;
    _isFirstDelay = true;
    _delayTimes = m_delayTimes;
    // Must come before the Play calls below, which enable the component again.
    set_enabled(false);
    if (_isForever) {
        if (--_totalTimes <= 0) {
            _isForeverFinish = true;
            _totalTimes = m_totalTimes;
            _foreverDelayTime = m_foreverDelayTime;
        }
        // With m_totalTimes 2 and no forever mode, the first burst finds 2, plays again and leaves
        // 1; the second finds 1 and the component stays disabled.
        Play();
    } else if (_totalTimes-- >= 2) {
        Play();
    }
}

}  // namespace Kiv
