/*
 * Init takes the visual, copies the timings and launches; InitActive gives the projectile its two
 * ends, and Update moves it once the delay is over.
 */
#include "effects/PositionFlyEffect.h"

#include "engine/core/Transform.h"

namespace Kiv::B3::Base {

void PositionFlyEffect::Init(int32_t id) {
    // Calls ObjectBase directly, so FlyEffect's own Init does not run.
    ObjectBase::Init(id);
    if (!TakeVisual()) return;
    _effect->transform()->set_position(_startPosition);
    _flyEffectInfo =
        Engine::WeakRef<FlyEffectInfoBase>(dynamic_cast<FlyEffectInfoBase*>(effectInfo()));
    _isHitDone = false;
    _delayTime = effectInfo()->_delayTime;
    _endHitTime = effectInfo()->_endHitTime;
    // Last, after the start position, hit flag and timings are in place.
    Launch();
}

void PositionFlyEffect::Reset() {
    FlyEffect::Reset();
    _startPosition = {};
}

bool PositionFlyEffect::InitActive() {
    Character* target = FindCharacter(_targetId);
    Engine::Vector3 end;
    if (target) {
        end = SpinePosition(*target, _targetId, false);
    } else {
        end = _position;
        // A zero vector means no position was given, so the world origin cannot serve as the
        // default end.
        if (end == Engine::Vector3{}) {
            Finish();
            return false;
        }
    }
    if (ProjectileBase* p = GetProjectile()) {
        // Any record carries the offset, not only a flying one.
        const EffectInfoBase* info = effectInfo();
        p->SetStartPosition(_startPosition + (info ? info->_offsetPosition : Engine::Vector3{}));
        p->SetEndPosition(end);
    }
    return true;
}

void PositionFlyEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish || !_start) return;
    if (!DelayUpdate()) return;
    FlightStep();
}

}  // namespace Kiv::B3::Base
