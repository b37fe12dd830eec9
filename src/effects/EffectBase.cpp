/*
 * Attaches an effect to its attacker using the record found on the same object. Awake caches that
 * record and clears the live time; Start then parents, offsets and turns the object, so attacker
 * and target have to be set before Start for it to use them. The record and both transforms are
 * weak references, and each step tests them again and does without whatever is gone.
 */
#include "effects/EffectBase.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Util.h"

namespace Kiv {

void EffectBase::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<EffectBase, Engine::Behaviour>("Kiv.EffectBase");
        return true;
    }();
    (void)done;
}

const char* EffectBase::JointName(B3::Base::Joints joint) {
    // Indexed by the enum's value, so the order here has to match Joints. The table holds indexes
    // 0 to 15; 16 or more gives "", and so does a negative value, which becomes huge as size_t.
    static constexpr const char* kNames[] = {
        "None",       "gua_fire",  "gua_spine",    "gua_head",     "gua_L_hand", "gua_R_hand",
        "gua_buff",   "gua_hp",    "gua_weapon01", "gua_weapon02", "gua_body01", "gua_body02",
        "gua_body03", "gua_hit01", "gua_head02",   "gua_tail"};
    const auto i = static_cast<size_t>(joint);
    return i < std::size(kNames) ? kNames[i] : "";
}

void EffectBase::Awake() {
    effectInfo = GetComponent<B3::Base::EffectInfoBase>();
    InitLiveTime();
}

void EffectBase::Start() {
    Util::AddEditorUpdate(this, gameObject());
    UpdatePoint();
    UpdatePosition();
    UpdateRotation();
}

void EffectBase::InitLiveTime() {
    // The particle durations that would time a recorded effect are the authoring tools' own.
    hasLiveTime = false;
    _liveTime = -1;
    _curLiveTime = 0;
}

void EffectBase::SetLiveTime(float time) {
    hasLiveTime = time >= 0;
    // The time already run stays in _curLiveTime: after 1.5 seconds of steps, a new live time of 2
    // leaves 0.5.
    _liveTime = time;
}

float EffectBase::GetParticleLiveTime(const Engine::ParticleSystem& ps) {
    return ps.duration + ps.startDelay;
}

float EffectBase::GetEffectLiveTime() const {
    // Systems of 1.5 and 4 seconds give 4; a lone one of 1.5 gives 2. The -1 of a loop, handed to
    // SetLiveTime, switches the clock off.
    float longest = 2;
    for (const auto& ps : gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        if (ps->loop) return -1;
        longest = std::max(longest, GetParticleLiveTime(*ps));
    }
    return longest;
}

Engine::Transform* EffectBase::GetPoint() const {
    B3::Base::EffectInfoBase* info = effectInfo.get();
    Engine::Transform* a = attacker.get();
    if (!info || !a || info->_isNotParent) return nullptr;
    Engine::Transform* joint = a->Find(JointName(info->_joint));
    return joint ? joint : a;
}

void EffectBase::UpdatePoint() {
    // Goes first in Start, because the local offset is measured from this parent.
    transform()->SetParent(GetPoint(), false);
}

void EffectBase::UpdatePosition() {
    if (B3::Base::EffectInfoBase* info = effectInfo.get())
        transform()->set_localPosition(info->_offsetPosition);
}

void EffectBase::UpdateRotation() {
    B3::Base::EffectInfoBase* info = effectInfo.get();
    Engine::Transform* a = attacker.get();
    Engine::Transform* t = target.get();
    if (!info || !info->_isRotationToTarget || !a || !t) return;
    // With attacker and target the same the direction would be zero, so the attacker's rotation is
    // copied instead.
    if (t == a) {
        transform()->set_localRotation(a->localRotation());
    } else {
        transform()->set_forward(Engine::Vector3(t->position() - a->position()).normalized());
    }
}

void EffectBase::EditUpdate(float step) {
    if (!hasLiveTime) return;
    _curLiveTime += step;
    // Strictly greater: with a live time of 2 and steps of 0.5, the fourth step keeps the effect
    // and the fifth destroys it.
    if (_curLiveTime > _liveTime) Engine::Destroy(gameObject()->shared());
}

}  // namespace Kiv
