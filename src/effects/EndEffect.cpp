/*
 * Runs a timed area: Init copies the record's times, then Update counts _lifeTime down while
 * _escapeTime gathers time towards the next beat. Once _lifeTime is below zero, the frames go to
 * EndPhase instead. Hit and end callbacks may destroy or reuse this object, so Use() is compared
 * around them and a change stops the step.
 */
#include "effects/EndEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void EndEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<EndEffectInfoBase>();
    if (!info) return;
    TakeEndRecord(*info);
    Character* target = FindCharacter(_targetId);
    EffectManager::SetParent(_effect.get(), info, target, _position + _offsetPosition,
                             FindCharacter(_attackerId), target, this);
    TakeBaseTimers(*info);
}

void EndEffect::TakeEndRecord(EndEffectInfoBase& info) {
    _endEffectInfo = Engine::WeakRef<EndEffectInfoBase>(&info);
    _startHitTime = info._startHitTime;
    _lifeTime = info._lifeTime;
    _effectBeat = info._beat;
}

void EndEffect::Reset() {
    Effect::Reset();
    _endEffectInfo = nullptr;
    _escapeTime = 0;
    onlyOneHit = false;
    _effectBeat = 0;
}

void EndEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate()) return;
    // The frame that shows the area does nothing else.
    if (ShowAfterDelay()) return;
    if (!PreUpdate()) return;
    if (_lifeTime < 0) {
        EndPhase();
        return;
    }
    const float dt = FightTime::deltaTime();
    _escapeTime += dt;
    _lifeTime -= dt;
    const uint64_t use = Use();
    if (!onlyOneHit) {
        onlyOneHit = true;
        Hit();
        if (use != Use() || _effectBeat <= 0) return;
    }
    if (_effectBeat > 0 && _effectBeat <= _escapeTime) {
        // Keeps the remainder so the rhythm does not drift: with a beat of 0.5 and 0.52 gathered,
        // 0.02 carries over.
        _escapeTime -= _effectBeat;
        Hit();
    }
}

bool EndEffect::EndPhase() {
    // True also covers a wait that is still running, not just a completed end.
    if (!SufUpdate() || _finish) return true;
    const uint64_t use = Use();
    OnEndAction({});
    if (use != Use() || _finish) return false;
    Finish();
    return use == Use();
}

}  // namespace Kiv::B3::Base
