/*
 * Adds a size and a random turn to the visual of the base hit effect, using the hit character's
 * dimensions and the record's angle.
 */
#include "effects/ScaleHitEffect.h"

#include "engine/core/Transform.h"
#include "engine/math/Random.h"

namespace Kiv::B3::Base {

void ScaleHitEffect::Init(int32_t id) {
    HitEffect::Init(id);
    if (!_effect) return;
    auto* info = dynamic_cast<ScaleHitEffectInfoBase*>(effectInfo());
    _scaleHitEffectInfo = Engine::WeakRef<ScaleHitEffectInfoBase>(info);
    Character* target = FindCharacter(_targetId);
    // Without a record of this type or a target, the visual keeps the scale and rotation it
    // already has.
    if (!info || !target) return;
    Engine::Transform* t = _effect->transform();
    t->set_localScale({target->GetWidth(), target->GetHeight(), target->GetLength()});
    const int yaw = Engine::Random::Range(-info->_rotationAngle, info->_rotationAngle);
    t->set_localRotation(Engine::Quaternion::AngleAxis(static_cast<float>(yaw), {0, 1, 0}));
}

void ScaleHitEffect::Reset() {
    HitEffect::Reset();
    _scaleHitEffectInfo = nullptr;
}

}  // namespace Kiv::B3::Base
