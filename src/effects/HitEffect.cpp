/*
 * Init spawns the visual, copies the record's times and places the spark once; Update then waits
 * out the delay, counts down the life and finishes. A missing target finishes the effect at once,
 * and _start stays false until the placing is done, so Update does nothing before that.
 */
#include "effects/HitEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

void HitEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    auto* info = SpawnVisual<HitEffectInfoBase>();
    if (!info) return;
    _hitEffectInfo = Engine::WeakRef<HitEffectInfoBase>(info);
    _lifeTime = info->_lifeTime;
    _delayTime = info->_delayTime;
    _hasDelay = _delayTime > 0;
    Character* target = FindCharacter(_targetId);
    if (!target) {
        Finish();
        return;
    }
    EffectManager::SetParent(_effect.get(), info, target, target->transform()->position(),
                             FindCharacter(_attackerId), target, this);
    const Engine::Vector3& lo = info->_minOffset;
    const Engine::Vector3& hi = info->_maxOffset;
    const Engine::Vector3 r(Engine::Random::Range(lo.x, hi.x), Engine::Random::Range(lo.y, hi.y),
                            Engine::Random::Range(lo.z, hi.z));
    // The offset goes on top of the place SetParent gave, so it must come after that call.
    Engine::Transform* t = _effect->transform();
    t->set_localPosition(t->localPosition() + r);
    _start = true;
    if (_hasDelay) _effect->SetActive(false);
}

void HitEffect::Reset() {
    Effect::Reset();
    _hitEffectInfo = nullptr;
    _start = false;
}

void HitEffect::Update() {
    if (!IsRegistered() || IsPause() || !_start || _finish) return;
    if (!DelayUpdate()) return;
    ShowAfterDelay();
    // The finish comes on the update after the life runs out: 0.05 at 0.02 a frame takes three
    // updates to spend and ends on the fourth.
    if (_lifeTime > 0) {
        _lifeTime -= FightTime::deltaTime();
        return;
    }
    if (!_finish) Finish();
}

}  // namespace Kiv::B3::Base
