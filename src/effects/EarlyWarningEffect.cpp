/*
 * Sets up a marker once and leaves it standing, with the target's position or else the default one
 * as its point. With an attacker the effect object is placed and turned by it; without one the
 * visual alone is moved to the point.
 */
#include "effects/EarlyWarningEffect.h"

#include "effects/EffectInfoBase.h"
#include "effects/EffectManager.h"
#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

void EarlyWarningEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<EffectInfoBase>();
    if (!info) return;
    _effect->transform()->SetParent(transform(), false);
    _effect->transform()->set_localPosition({0, 0, 0});
    _effect->transform()->set_localRotation(Engine::Quaternion::identity());
    Character* attacker = FindCharacter(_attackerId);
    Character* target = FindCharacter(_targetId);
    const Engine::Vector3 at = target ? target->transform()->position() : _position;
    // A missing attacker does not finish this effect: the marker is put in world space, unrotated,
    // and Init ends normally.
    if (!attacker) {
        _effect->transform()->set_position(at);
        _effect->transform()->set_rotation(Engine::Quaternion::identity());
        return;
    }
    attacker->SetTargetPosition(at);
    EffectManager::SetParent(gameObject(), info, attacker, attacker->transform()->position(),
                             attacker, target, this);
    transform()->set_rotation(attacker->transform()->rotation());
}

void EarlyWarningEffect::SetEffectScale(float x, float y, float z) {
    // Before Init has spawned the visual the scale is dropped, not remembered.
    if (_effect) _effect->transform()->set_localScale({x, y, z});
}

}  // namespace Kiv::B3::Base
