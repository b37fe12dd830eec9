/*
 * Init takes the visual and its projectile, and Launch either aims at once through InitActive or
 * hides the visual until the delay has passed. Update then waits for the projectile's isHitPoint,
 * sends the hit, and after the end-hit wait sends the end and finishes. Finish and the action
 * calls may hand this object to another use, so Use() is compared before going on. Leaving the
 * scene takes a separate path, in which the projectile ends first and its callback destroys the
 * effect.
 */
#include "effects/FlyEffect.h"

#include "effects/EffectManager.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/FightTime.h"

namespace Kiv::B3::Base {

bool FlyEffect::TakeVisual() {
    EffectInfoBase* info = SpawnVisual<EffectInfoBase>();
    if (!info) {
        Debugger::Assert(false, "{0} {1}", _assetPath, " effect info is nil");
        return false;
    }
    _projectcontroller = _effect->GetComponent<ProjectileBase>();
    if (!_projectcontroller) {
        // Nothing would ever arrive: Lua is told at once instead of waiting for a hit.
        Debugger::LogError("effect {0}: template {1} has no projectile", _id, _assetPath);
        Finish();
        return false;
    }
    return true;
}

void FlyEffect::Init(int32_t id) {
    ObjectBase::Init(id);
    if (!TakeVisual()) return;
    _effect->transform()->set_localRotation(Engine::Quaternion::identity());
    _effect->transform()->set_localPosition({0, 0, 0});
    _isHitDone = false;
    _delayTime = effectInfo()->_delayTime;
    _endHitTime = effectInfo()->_endHitTime;
    // Checked even when a delay follows, so a shot without an attacker finishes now instead of
    // after the wait.
    if (!FindCharacter(_attackerId)) {
        Finish();
        return;
    }
    Launch();
}

void FlyEffect::Launch() {
    _start = true;
    if (_delayTime <= 0) {
        const uint64_t use = Use();
        // A failed aim has finished the effect already, and a changed Use() means the projectile
        // may no longer be this shot's, so its state is left alone.
        if (!InitActive() || use != Use()) return;
    } else {
        // The inactive visual also marks that aiming is still due: FlightStep looks for it and
        // calls InitActive then.
        _effect->SetActive(false);
    }
    SetProjectleState(false);
}

void FlyEffect::Reset() {
    Effect::Reset();
    _projectcontroller = nullptr;
    _isHitDone = false;
    _flyEffectInfo = nullptr;
    _start = false;
}

Engine::Vector3 FlyEffect::SpinePosition(Character& target, int32_t targetId, bool namePrefab) {
    if (Engine::Transform* spin = target.SpinTransform()) return spin->position();
    if (namePrefab) {
        Engine::Transform* view = target.ViewTransform();
        Debugger::Assert(false, "target spine tran in nil {0}, check prefab in {1}", targetId,
                         view ? view->gameObject()->name() : std::string("null"));
    } else {
        Debugger::Assert(false, "target spin tran in nil {0}", targetId);
    }
    return target.transform()->position();
}

bool FlyEffect::InitActive() {
    Character* target = FindCharacter(_targetId);
    Engine::Vector3 end;
    if (target) {
        end = SpinePosition(*target, _targetId, true);
    } else {
        end = _position;
        // A zero _position counts as not given, so without a target there is nothing to aim at.
        if (end == Engine::Vector3{}) {
            Finish();
            return false;
        }
    }
    Character* attacker = FindCharacter(_attackerId);
    if (!attacker) {
        Finish();
        return false;
    }
    end = end + _offsetPosition;
    // The attacker gets the same end point as the projectile, offset included.
    attacker->SetTargetPosition(end);
    EffectManager::SetParent(_effect.get(), effectInfo(), attacker,
                             attacker->transform()->position(), attacker, target, this);
    if (ProjectileBase* p = GetProjectile()) {
        // Taken after SetParent, so the flight starts where the visual ended up and not at the
        // attacker's raw position.
        p->SetStartPosition(_effect->transform()->position());
        p->SetEndPosition(end);
    }
    return true;
}

void FlyEffect::Update() {
    if (!IsRegistered() || IsPause() || _finish || !_start) return;
    if (!DelayUpdate()) return;
    // Asked only between the end of the delay and the showing of the visual; a shot already
    // visible flies on without this check.
    if (_effect && !_effect->activeSelf() && !TargetIsLive()) {
        Finish();
        return;
    }
    FlightStep();
}

void FlyEffect::FlightStep() {
    if (!PreUpdate()) return;
    if (_effect && !_effect->activeSelf()) {
        // Activating the visual also keeps this block from running again in later frames.
        _effect->SetActive(true);
        const uint64_t use = Use();
        if (!InitActive() || use != Use()) return;
    }
    if (!_isHitDone) {
        ProjectileBase* p = GetProjectile();
        if (p && p->isHitPoint) {
            // Set before the call, so the hit is sent once whatever the handler does.
            _isHitDone = true;
            OnHitAction({});
        }
        return;
    }
    if (SufUpdate() && !_finish) {
        const uint64_t use = Use();
        OnEndAction({});
        if (use != Use() || _finish) return;
        Finish();
    }
}

void FlyEffect::LeaveScene() {
    ProjectileBase* p = GetProjectile();
    if (!p) {
        Destroy();
        return;
    }
    // Two guards are needed: the weak reference covers an object that is gone, the use number one
    // that lives on as a different effect.
    Engine::WeakRef<FlyEffect> self(this);
    const uint64_t use = Use();
    p->set_EndDestroy([self, use] {
        // The projectile may drop this callback while it runs: nothing captured is read after.
        FlyEffect* e = self.get();
        if (e && e->Use() == use) e->Destroy();
    });
    // Started after the callback is in place, so even an ending that completes at once finds it.
    p->StarDestroy();
}

void FlyEffect::Destroy() {
    if (ProjectileBase* p = GetProjectile()) {
        SetProjectleState(true);
        p->Destroy();
    }
    // The reference is dropped before the base destroys the effect, so GetProjectile returns null
    // from here on.
    _projectcontroller = nullptr;
    Effect::Destroy();
}

std::shared_ptr<Engine::GameObject> FlyEffect::GetEndAnimateObject() {
    ProjectileBase* p = GetProjectile();
    return p ? p->GetMainObject() : nullptr;
}

}  // namespace Kiv::B3::Base
