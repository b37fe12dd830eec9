/*
 * Drives a scale from elapsed time: Update adds up frame time, works out the place within the
 * current pulse and sets the target's scale. The Play variants reset the clock and enable the
 * component, and Update or Stop disables it. In forever mode Update restarts itself through
 * PlayAfterInterval.
 */
#include "ui/UISpriteScale.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UISpriteScale::RegisterType(), true);
}

void UISpriteScale::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UISpriteScale, Engine::Behaviour>("Kiv.UISpriteScale")
            .Field("m_Obj", &UISpriteScale::m_Obj)
            .Field("m_startScale", &UISpriteScale::m_startScale)
            .Field("m_endScale", &UISpriteScale::m_endScale)
            .Field("m_time", &UISpriteScale::m_time)
            .Field("m_count", &UISpriteScale::m_count)
            .Field("m_isForever", &UISpriteScale::m_isForever)
            .Field("m_interval", &UISpriteScale::m_interval)
            .Field("m_isPlay", &UISpriteScale::m_isPlay);
    });
}

void UISpriteScale::Play() {
    (void)g_registered;
    _time = 0;
    _isFinish = false;
    set_enabled(true);
}

// Overwrites the configured count, time and forever flag, so a later plain Play uses these values
// too.
void UISpriteScale::Play(int count, float time) {
    m_count = count;
    m_time = time;
    m_isForever = count <= 0;
    Play();
}

void UISpriteScale::PlayAfterInterval() {
    // Play does not touch _waitTime, so the wait set here holds back the first pulse.
    _waitTime = m_interval;
    Play();
}

// Leaves the scale where the last Update put it.
void UISpriteScale::Stop() {
    m_isForever = false;
    _isFinish = true;
    set_enabled(false);
}

void UISpriteScale::SetScale(float scale) {
    if (auto* go = m_Obj.get()) go->transform()->set_localScale({scale, scale, 1});
}

void UISpriteScale::Update() {
    if (!m_Obj || _isFinish) {
        set_enabled(false);
        return;
    }
    const float dt = Engine::Time::deltaTime();
    if (_waitTime > 0) {
        _waitTime -= dt;
        return;
    }
    _time += dt;
    // Comes before the divisions, so an m_time of 0 ends here and never makes half zero.
    if (_time >= m_time) {
        SetScale(m_startScale);
        _isFinish = true;
        set_enabled(false);
        // Has to follow set_enabled(false), since it clears _isFinish and enables the component
        // again.
        if (m_isForever) PlayAfterInterval();
        return;
    }
    // No pulses to divide the run into: the scale rests at its start.
    if (m_count <= 0) {
        SetScale(m_startScale);
        return;
    }
    const float half = m_time * 0.5f / m_count;
    const float period = m_time / m_count;
    // With 2 pulses in 2 s from 1 to 0.8, half is 0.5 and period 1. At 0.25 s d is -0.1 and the
    // scale is 1 - 0.1 = 0.9; at 0.75 s d is again -0.1 but back is true, giving 0.8 + 0.1 = 0.9.
    const float d = std::fmod(_time, half) * (m_endScale - m_startScale) / half;
    const bool back = _time > half + period * std::floor(_time / period);
    SetScale(back ? m_endScale - d : m_startScale + d);
}

}  // namespace Kiv
