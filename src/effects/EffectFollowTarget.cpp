/*
 * Moves an effect by the distance its target has covered since following began. The two setters
 * record the starting positions, and Update adds the target's displacement to the effect's start,
 * so the effect has to be placed before SetEffectGameObject is called.
 */
#include "effects/EffectFollowTarget.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "world/ObjectManager.h"

namespace Kiv::B3::Base {

float EffectFollowTarget::updateDt = 0.1f;

void EffectFollowTarget::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<EffectFollowTarget, Engine::Behaviour>(
            "Kiv.B3.Base.EffectFollowTarget");
        return true;
    }();
    (void)done;
}

void EffectFollowTarget::SetFollowTarget(Character* obj) {
    _target = obj ? Engine::WeakRef<Character>(obj) : nullptr;
    _targetId = obj ? obj->GetId() : 0;
    if (obj && obj->transform()) _targetStartPos = obj->transform()->position();
}

void EffectFollowTarget::SetEffectGameObject(Engine::GameObject* effect) {
    _effect = effect ? Engine::WeakRef<Engine::GameObject>(effect) : nullptr;
    if (effect) _effectStartPos = effect->transform()->position();
}

void EffectFollowTarget::Update() {
    Character* target = _target.get();
    Engine::GameObject* effect = _effect.get();
    if (!target || !effect) return;
    // A target that went away leaves the effect where it last was.
    if (ObjectManager::Instance().GetObject(_targetId).get() != target) {
        _target = nullptr;
        return;
    }
    // Worked from the starts, so no error builds up: a target going from (5,0,0) to (7,0,2) takes
    // an effect from (1,0,0) to (3,0,2).
    effect->transform()->set_position(_effectStartPos +
                                      (target->transform()->position() - _targetStartPos));
}

}  // namespace Kiv::B3::Base
