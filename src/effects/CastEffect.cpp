/*
 * Places a one-shot visual and counts it out on the battle clock. Init fixes the aim point, hangs
 * the visual under the effect object and loads the timers; Update then spends them in the order
 * delay, start-hit, life, end-hit and finishes the effect. Each early exit in Init leaves the
 * effect finished, so Update stays idle afterwards.
 */
#include "effects/CastEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void CastEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<CastEffectInfoBase>();
    if (!info) return;
    _castEffectInfo = Engine::WeakRef<CastEffectInfoBase>(info);
    _effect->transform()->SetParent(transform(), false);
    _effect->transform()->set_localPosition({0, 0, 0});
    _effect->transform()->set_localRotation(Engine::Quaternion::identity());
    _startHitTime = info->_startHitTime;
    _lifeTime = info->_lifeTime;
    TakeBaseTimers(*info);
    Character* attacker = FindCharacter(_attackerId);
    Character* target = FindCharacter(_targetId);
    if (!attacker && !info->_useWorldPosition) {
        Finish();
        return;
    }
    const Engine::Vector3 aim = target ? target->transform()->position() : _position;
    if (info->_useWorldPosition) {
        _effect->transform()->set_position(_startPosition + info->_offsetPosition);
    } else {
        // The aim goes to the attacker before its rotation is copied below, so the effect object
        // takes the facing the attacker has by then.
        attacker->SetTargetPosition(aim);
        EffectManager::SetParent(gameObject(), info, attacker, attacker->transform()->position(),
                                 attacker, target, this);
        transform()->set_rotation(attacker->transform()->rotation());
    }
    if (info->_rotateToTarget) _effect->transform()->LookAt(aim);
}

void CastEffect::Reset() {
    Effect::Reset();
    _castEffectInfo = nullptr;
    _startPosition = {};
}

void CastEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate()) return;
    ShowAfterDelay();
    if (!PreUpdate()) return;
    // The frame that spends the last of the life returns too: 0.05 with frames of 0.03 goes to
    // 0.02, then -0.01, and end-hit counting starts in the third frame.
    if (_lifeTime > 0) {
        _lifeTime -= FightTime::deltaTime();
        return;
    }
    if (SufUpdate() && !_finish) Finish();
}

void CastEffect::OnDestroy() {
    if (!_finish && IsRegistered()) Finish();
    Effect::OnDestroy();
}

}  // namespace Kiv::B3::Base
