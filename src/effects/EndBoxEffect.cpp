/*
 * Runs an end effect whose collider volume gathers the characters it hits. Init spawns the visual,
 * copies the times from its record, starts listening to the collider and places the object. Update
 * waits out the delay, then counts life down while reporting the gathered ids, once or on every
 * beat, and finishes after the end action.
 */
#include "effects/EndBoxEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void EndBoxEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<EndEffectInfoBase>(false);
    if (!info) return;
    _endEffectInfo = Engine::WeakRef<EndEffectInfoBase>(info);
    _startHitTime = info->_startHitTime;
    _lifeTime = info->_lifeTime;
    _effectBeat = info->_beat;
    _ids.Listen(_effect->GetComponentInChildren<ColliderListener>().get());
    Character* target = FindCharacter(_targetId);
    // An effect that must face a target which no longer exists ends at once; a target id of 0
    // means none was asked for, and it goes on.
    if (_targetId != 0 && !target && info->_isRotationToTarget) {
        Finish();
        return;
    }
    EffectManager::SetParent(_effect.get(), info, target, _position + _offsetPosition,
                             FindCharacter(_attackerId), target, this);
    TakeBaseTimers(*info);
    // Has to follow SetParent, which clears the local rotation of an effect put on a joint.
    if (!info->_isRotationAsAttacker && !info->_isRotationToTarget)
        _effect->transform()->set_localRotation(_rotation);
}

void EndBoxEffect::Reset() {
    Effect::Reset();
    _endEffectInfo = nullptr;
    _escapeTime = 0;
    onlyOneHit = 0;
    _effectBeat = 0;
    _ids.Release();
}

void EndBoxEffect::Destroy() {
    _ids.Release();
    Effect::Destroy();
}

void EndBoxEffect::OnHitAction(const Engine::Value& o) {
    Report(1, CharacterIdsInVolume::IntsOf(o));
}

void EndBoxEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate()) return;
    if (ShowAfterDelay()) return;
    if (!PreUpdate()) return;
    const float dt = FightTime::deltaTime();
    if (_lifeTime >= 0) {
        _escapeTime += dt;
        _lifeTime -= dt;
        if (_effectBeat > 0) {
            if (_effectBeat <= _escapeTime) {
                // The remainder is kept, so beats do not drift, but a frame reports at most once.
                // With life 1, beat 0.5 and frames of 0.25, reports come in life frames 2, 4 and
                // 6.
                _escapeTime -= _effectBeat;
                OnHitAction(_ids.IdsValue());
            } else if (onlyOneHit == 0) {
                // The volume collects in the first life frame, which costs no life.
                onlyOneHit = 1;
                _lifeTime += dt;
            }
        } else if (onlyOneHit == 0) {
            onlyOneHit = 1;
            _lifeTime += dt;
        } else if (onlyOneHit == 1) {
            onlyOneHit = 2;
            OnHitAction(_ids.IdsValue());
        }
        return;
    }
    if (!SufUpdate() || _finish) return;
    // The end action may finish this object or put it to a new use; comparing the use number keeps
    // Finish from ending that new use.
    const uint64_t use = Use();
    OnEndAction({});
    if (use != Use() || _finish) return;
    Finish();
}

}  // namespace Kiv::B3::Base
