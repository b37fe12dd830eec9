/*
 * Init hooks the id collection to a listener, places the visual at the attacker, turns the box
 * volume and sets the projectile's start; InitActive adds the end point, at once or when the delay
 * is over. Update then sends the collected ids a single time and leaves the rest to EndStep. The
 * aim comes from AimedTarget, with _position as the fallback, both for the turn and for the end
 * point.
 */
#include "effects/FlyFanEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/FanColliderListener.h"

namespace Kiv::B3::Base {

void FlyFanEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    FlyFanEffectInfoBase* info = SpawnVisual<FlyFanEffectInfoBase>();
    if (!info) return;
    _flyFanEffectInfo = Engine::WeakRef<FlyFanEffectInfoBase>(info);
    _startHitTime = info->_startHitTime;
    _endHitTime = info->_endHitTime;
    _delayTime = info->_delayTime;
    _hasDelay = _delayTime > 0;
    _projectcontroller = _effect->GetComponent<ProjectileBase>();
    if (!_projectcontroller) {
        Debugger::LogError("effect {0}: template {1} has no projectile", _id, _assetPath);
        Finish();
        return;
    }
    _boxCollider = _effect->GetComponentInChildren<Engine::BoxCollider>(true);
    // The fan listener is preferred and the plain one is the fallback; with neither, Listen gets
    // null.
    std::shared_ptr<ColliderListener> listener = _effect->GetComponent<FanColliderListener>();
    if (!listener) listener = _effect->GetComponent<ColliderListener>();
    _ids.Listen(listener.get());
    Character* attacker = FindCharacter(_attackerId);
    if (!attacker) {
        Finish();
        return;
    }
    Character* target = FindCharacter(_targetId);
    // A zero _position counts as not given, which matters only when there is no target either.
    if (!target && _position == Engine::Vector3{}) {
        Finish();
        return;
    }
    EffectManager::SetParent(_effect.get(), info, attacker, attacker->transform()->position(),
                             attacker, target, this);
    const Engine::Vector3 at = _effect->transform()->position();
    // Only x and z are used for the turn, so a height difference does not tilt the volume: d of
    // (3, 4, 0) faces it along x.
    Engine::Vector3 d = _position - at;
    if (Character* aimed = AimedTarget()) d = aimed->transform()->position() - at;
    // Aimed straight up or down (or at itself) the volume keeps its turn.
    if (Engine::BoxCollider* box = _boxCollider.get(); box && (d.x != 0 || d.z != 0))
        box->transform()->set_rotation(Engine::Quaternion::LookRotation({d.x, 0, d.z}));
    _projectcontroller->SetStartPosition(at);
    // With a delay the end point is read when the visual appears, so it follows a target that
    // moved meanwhile, while the volume keeps the turn given above.
    if (_hasDelay)
        _effect->SetActive(false);
    else
        InitActive();
    SetProjectleState(false);
}

void FlyFanEffect::Reset() {
    VolumeShotEffect::Reset();
    _flyFanEffectInfo = nullptr;
    _effectBeat = 0;
    _boxCollider = nullptr;
}

Character* FlyFanEffect::AimedTarget() const {
    // A target equal to the attacker would give no direction, so null sends the callers to
    // _position.
    return _targetId != _attackerId ? FindCharacter(_targetId) : nullptr;
}

void FlyFanEffect::InitActive() {
    Character* aimed = AimedTarget();
    const Engine::Vector3 end =
        (aimed ? aimed->transform()->position() : _position) + _offsetPosition;
    if (ProjectileBase* p = GetProjectile()) p->SetEndPosition(end);
}

void FlyFanEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish) return;
    // Tested ahead of the delay, so losing the target while hidden ends the effect without waiting
    // the delay out.
    if (_effect && !_effect->activeSelf() && !TargetIsLive()) {
        Finish();
        return;
    }
    if (!DelayUpdate()) return;
    // The frame that shows the visual carries on with the steps below.
    if (ShowAfterDelay()) InitActive();
    if (!PreUpdate()) return;
    if (!_isHitDone) {
        _isHitDone = true;
        const uint64_t use = Use();
        OnHitAction(_ids.IdsValue());
        // If neither condition holds, the end step starts in the same frame as the report.
        if (use != Use() || _finish) return;
    }
    EndStep();
}

}  // namespace Kiv::B3::Base
