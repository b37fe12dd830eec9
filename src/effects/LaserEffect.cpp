/*
 * Init spawns the visual, finds its projectile and puts it on the attacker; Update goes through
 * StepToHit, with InitActive as the callback for aiming, then turns the attacker, places the beam
 * again, aims and counts towards the next hit. Either side missing finishes the effect. Reset
 * restores the defaults, so an interval set through SetAttackDelay lasts until then.
 */
#include "effects/LaserEffect.h"

#include "effects/EffectInfoBase.h"
#include "effects/EffectManager.h"
#include "effects/ProjectileLaser.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void LaserEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    EffectInfoBase* info = SpawnVisual<EffectInfoBase>();
    if (!info) return;
    _effect->transform()->set_localRotation(Engine::Quaternion::identity());
    _effect->transform()->set_localPosition({0, 0, 0});
    _projectController = _effect->GetComponent<ProjectileBase>();
    if (!_projectController) {
        Debugger::LogError("effect {0}: template {1} has no projectile", _id, _assetPath);
        Finish();
        return;
    }
    // Only a ProjectileLaser carries this setting; with another projectile the default stays and
    // the attacker turns to the target.
    if (auto* laser = dynamic_cast<ProjectileLaser*>(_projectController.get()))
        _attackFollowTarget = laser->attackFollowTarget;
    Character* attacker = FindCharacter(_attackerId);
    Character* target = FindCharacter(_targetId);
    if (!attacker || !target) {
        Finish();
        return;
    }
    TakeBaseTimers(*info);
    EffectManager::SetParent(_effect.get(), info, attacker, attacker->transform()->position(),
                             attacker, target, this);
    _start = true;
    SetProjectleState(false);
}

void LaserEffect::Reset() {
    Effect::Reset();
    _projectController = nullptr;
    _start = false;
    _attackDelay = 1;
    _elapseTime = 0;
    _attackFollowTarget = true;
}

void LaserEffect::Aim(Character& target) {
    ProjectileBase* p = GetProjectile();
    if (!p) return;
    Engine::Transform* spin = target.SpinTransform();
    p->SetStartPosition(_effect->transform()->position());
    p->SetEndPosition(spin ? spin->position() : target.transform()->position());
}

bool LaserEffect::InitActive() {
    Character* target = FindCharacter(_targetId);
    if (!target) {
        Finish();
        return false;
    }
    Aim(*target);
    return true;
}

void LaserEffect::Update() {
    if (!StepToHit(_start, [this] { return InitActive(); })) return;
    Character* attacker = FindCharacter(_attackerId);
    Character* target = FindCharacter(_targetId);
    if (!attacker || !target) {
        Finish();
        return;
    }
    if (_attackFollowTarget) {
        const Engine::Vector3 v =
            target->transform()->position() - attacker->transform()->position();
        // The length is squared, so 0.001 means about 0.03 units; nearer than that there is no
        // clear direction to face. Height is dropped so the part stays upright.
        if (v.sqrMagnitude() > kEpsilon)
            if (Engine::Transform* part = attacker->ActionPart()) part->set_forward({v.x, 0, v.z});
    }
    EffectManager::SetParent(_effect.get(), effectInfo(), attacker,
                             attacker->transform()->position(), attacker, target, this);
    // Comes after SetParent, which places the effect, since the beam starts at the effect's
    // position.
    Aim(*target);
    _elapseTime += FightTime::deltaTime();
    // The count starts from zero again without carrying the excess: with a delay of 1, a frame
    // reaching 1.03 hits, and the next hit is a full second away.
    if (_attackDelay <= _elapseTime) {
        _elapseTime = 0;
        OnHitAction({});
    }
}

void LaserEffect::Destroy() {
    if (ProjectileBase* p = GetProjectile()) {
        SetProjectleState(true);
        p->Destroy();
    }
    // Dropped before the base's Destroy, so GetProjectile answers null while that runs.
    _projectController = nullptr;
    Effect::Destroy();
}

}  // namespace Kiv::B3::Base
