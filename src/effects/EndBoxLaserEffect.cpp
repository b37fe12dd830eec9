/*
 * Init places the visual, hooks the id collection to its listener and turns it along _direction;
 * the inherited EndEffect::Update then keeps the time and calls the overridden Hit, which hands
 * the collected ids to OnHitAction.
 */
#include "effects/EndBoxLaserEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"

namespace Kiv::B3::Base {

void EndBoxLaserEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<EndEffectInfoBase>();
    if (!info) return;
    TakeEndRecord(*info);
    _ids.Listen(_effect->GetComponent<ColliderListener>().get());
    Character* attacker = FindCharacter(_attackerId);
    if (!attacker) {
        // The beam starts at its attacker; without one Lua would wait for it forever.
        Debugger::LogWarning("EndBoxLaserEffect {0}: no attacker {1}", _id, _attackerId);
        Finish();
        return;
    }
    // A missing target does not stop the beam: null is simply passed on.
    Character* target = FindCharacter(_targetId);
    EffectManager::SetParent(_effect.get(), info, target,
                             attacker->transform()->position() + _offsetPosition, attacker, target,
                             this);
    // Turned after SetParent, so the world rotation holds whatever the parenting did.
    _effect->transform()->set_rotation(Engine::Quaternion::LookRotation(_direction));
    TakeBaseTimers(*info);
}

void EndBoxLaserEffect::Reset() {
    EndEffect::Reset();
    _ids.Release();
}

void EndBoxLaserEffect::Destroy() {
    _ids.Release();
    EndEffect::Destroy();
}

void EndBoxLaserEffect::OnHitAction(const Engine::Value& o) {
    Report(1, CharacterIdsInVolume::IntsOf(o));
}

}  // namespace Kiv::B3::Base
