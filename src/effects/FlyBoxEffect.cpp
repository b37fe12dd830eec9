/*
 * Init settles the aim point, InitActive places the visual at the attacker and gives the
 * projectile its two ends, and Update reports ids until the projectile says it has hit. Without a
 * delay InitActive runs directly from Init; otherwise StepToHit receives it as a callback. After
 * the hit, EndStep takes over.
 */
#include "effects/FlyBoxEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/ColliderListener.h"

namespace Kiv::B3::Base {

void FlyBoxEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    FlyBoxEffectInfoBase* info = SpawnVisual<FlyBoxEffectInfoBase>();
    if (!info) return;
    _flyBoxEffectInfo = Engine::WeakRef<FlyBoxEffectInfoBase>(info);
    _delayTime = info->_delayTime;
    _endHitTime = info->_endHitTime;
    _hasDelay = _delayTime > 0;
    _projectcontroller = _effect->GetComponent<ProjectileBase>();
    if (!_projectcontroller) {
        Debugger::LogError("effect {0}: template {1} has no projectile", _id, _assetPath);
        Finish();
        return;
    }
    if (!FindCharacter(_attackerId)) {
        Finish();
        return;
    }
    _targetPos = _position;
    if (_effectType == FlyBoxEffectType::Target) {
        Character* target = FindCharacter(_targetId);
        if (!target) {
            Finish();
            return;
        }
        // Read once: a target that moves during the delay is not followed.
        _targetPos = target->transform()->position();
    }
    // The offset is added here for both kinds of aim, so InitActive must not add it again.
    _targetPos = _targetPos + _offsetPosition;
    _start = true;
    _isHitDone = false;
    if (_hasDelay) _effect->SetActive(false);
    SetProjectleState(false);
    if (!_hasDelay) InitActive();
}

void FlyBoxEffect::Reset() {
    VolumeShotEffect::Reset();
    _flyBoxEffectInfo = nullptr;
    _start = false;
    _effectType = FlyBoxEffectType::None;
    _targetPos = {};
}

bool FlyBoxEffect::InitActive() {
    Character* attacker = FindCharacter(_attackerId);
    if (!attacker) {
        // Gone while the box waited for its delay.
        Finish();
        return false;
    }
    EffectManager::SetParent(_effect.get(), effectInfo(), attacker,
                             attacker->transform()->position(), attacker, FindCharacter(_targetId),
                             this);
    ProjectileBase* p = GetProjectile();
    if (!p) return true;
    // Read back after SetParent, which settles where the visual really stands.
    const Engine::Vector3 start = _effect->transform()->position();
    p->SetStartPosition(start);
    // Only x and z come from the aim: with _targetPos (4, 5, 2) and a start height of 1, the end
    // is (4, 1, 2). The offset's y therefore has no effect on the end.
    p->SetEndPosition({_targetPos.x, start.y, _targetPos.z});
    auto main = p->GetMainObject();
    // Listens on the projectile's main object rather than on the effect itself, and passes null
    // when there is no listener.
    _ids.Listen(main ? main->GetComponent<ColliderListener>().get() : nullptr);
    return true;
}

void FlyBoxEffect::Update() {
    if (!StepToHit(_start, [this] { return InitActive(); })) return;
    if (!_isHitDone) {
        const uint64_t use = Use();
        OnHitAction(_ids.IdsValue());
        if (use != Use()) return;
        ProjectileBase* p = GetProjectile();
        // The ids go out before this check, so the frame of the hit still reports; the end step
        // begins a frame later.
        if (p && p->isHitPoint) _isHitDone = true;
        return;
    }
    EndStep();
}

}  // namespace Kiv::B3::Base
