/*
 * Places a spawned visual in the scene and finishes it when its time is up. Init takes the delay
 * and life from the record, places the visual and hides it if there is a delay. Update waits for
 * the delay, then shows the visual and counts its life down in fight time.
 */
#include "effects/SceneEffect.h"

#include "effects/EffectManager.h"
#include "effects/SceneEffectInfoBase.h"
#include "engine/core/Transform.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void SceneEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<SceneEffectInfoBase>();
    if (!info) return;
    _lifeTime = info->_lifeTime;
    _delayTime = info->_delayTime;
    _hasDelay = _delayTime > 0;
    Character* attacker = FindCharacter(_attackerId);
    const Engine::Vector3 at = attacker ? attacker->transform()->position() : _position;
    if (_direction != Engine::Vector3{})
        _effect->transform()->set_localRotation(Engine::Quaternion::LookRotation(_direction));
    EffectManager::SetParent(_effect.get(), info, attacker, at, attacker, nullptr, this);
    if (_hasDelay) _effect->SetActive(false);
}

void SceneEffect::SetPosition(const Engine::Vector3& p) {
    transform()->set_position(p);
    if (_effect) _effect->transform()->set_position(p);
}

void SceneEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    if (!DelayUpdate()) return;
    ShowAfterDelay();
    // The finish comes on the first update that finds no life left: a life of 0.1 with steps of
    // 0.06 is counted on two updates and finishes on the third.
    if (_lifeTime > 0) {
        _lifeTime -= FightTime::deltaTime();
        return;
    }
    if (!_finish) Finish();
}

}  // namespace Kiv::B3::Base
