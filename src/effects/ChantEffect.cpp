/*
 * Places a visual at the attacker and drives it through the shared frame gates, with the delay as
 * the one timer Init loads. A missing attacker finishes the effect before anything is spawned,
 * while a missing record finishes it inside SpawnVisual.
 */
#include "effects/ChantEffect.h"

#include "effects/ChantEffectInfoBase.h"
#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void ChantEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    Character* attacker = FindCharacter(_attackerId);
    if (!attacker) {
        Finish();
        return;
    }
    auto* info = SpawnVisual<ChantEffectInfoBase>();
    if (!info) return;
    _delayTime = info->_delayTime;
    _hasDelay = _delayTime > 0;
    // A zero direction gives LookRotation nothing to face, so it is skipped.
    if (_direction != Engine::Vector3{})
        _effect->transform()->set_localRotation(Engine::Quaternion::LookRotation(_direction));
    EffectManager::SetParent(_effect.get(), info, attacker, attacker->transform()->position(),
                             attacker, nullptr, this);
    if (_hasDelay) _effect->SetActive(false);
}

void ChantEffect::SetPosition(const Engine::Vector3& p) {
    transform()->set_position(p);
    if (_effect) _effect->transform()->set_position(p);
}

void ChantEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate()) return;
    ShowAfterDelay();
    if (!PreUpdate()) return;
    // Init does not set the life, so at zero this branch is passed over and the end-hit check can
    // succeed in the same frame.
    if (_lifeTime > 0) {
        _lifeTime -= FightTime::deltaTime();
        return;
    }
    if (SufUpdate() && !_finish) Finish();
}

}  // namespace Kiv::B3::Base
