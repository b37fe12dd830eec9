/*
 * Ties the projectile and the collected ids of a volume shot to the life of its effect: both are
 * released on reset and on destroy, and the hit and end reports go out in between.
 */
#include "effects/VolumeShotEffect.h"

#include "effects/EffectInfoBase.h"
#include "world/CallbackCs2LuaType.h"

namespace Kiv::B3::Base {

void VolumeShotEffect::Reset() {
    Effect::Reset();
    _ids.Release();
    _isHitDone = false;
    _projectcontroller = nullptr;
}

void VolumeShotEffect::EndStep() {
    if (SufUpdate() && !_finish) {
        // OnEndAction may end or restart this effect. A changed Use() or a set _finish shows that,
        // and Finish is then skipped so that it does not hit the new run.
        const uint64_t use = Use();
        OnEndAction({});
        if (use != Use() || _finish) return;
        Finish();
    }
}

void VolumeShotEffect::OnHitAction(const Engine::Value& o) {
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnHitAction), CharacterIdsInVolume::IntsOf(o));
}

void VolumeShotEffect::Destroy() {
    if (ProjectileBase* p = GetProjectile()) {
        SetProjectleState(true);
        p->Destroy();
    }
    _projectcontroller = nullptr;
    // The pooled visual must not report to this effect any more.
    _ids.Release();
    Effect::Destroy();
}

std::shared_ptr<Engine::GameObject> VolumeShotEffect::GetEndAnimateObject() {
    ProjectileBase* p = GetProjectile();
    return p ? p->GetMainObject() : nullptr;
}

}  // namespace Kiv::B3::Base
