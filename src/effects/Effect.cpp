/*
 * Carries the part of an effect's life that its kinds share: spawning the visual, counting timers,
 * reporting to Lua and giving the instance back. Shells are reused, so _use counts each Reset and
 * Destroy, and code that reports to Lua or waits for an animation compares it before touching the
 * effect again. Finish only sets the flag and reports; the visual stays until Destroy.
 */
#include "effects/Effect.h"

#include <stdexcept>

#include "effects/EffectEndAnimate.h"
#include "effects/EffectFollowTarget.h"
#include "effects/EffectInfoBase.h"
#include "effects/AnimPlayController.h"
#include "effects/BuffEffect.h"
#include "effects/CastEffect.h"
#include "effects/ChantEffect.h"
#include "effects/EarlyWarningEffect.h"
#include "effects/FlyBoxEffect.h"
#include "effects/FlyEffect.h"
#include "effects/FlyFanEffect.h"
#include "effects/LaserEffect.h"
#include "effects/PositionFlyEffect.h"
#include "effects/EndBoxEffect.h"
#include "effects/EndBoxLaserEffect.h"
#include "effects/EndEffect.h"
#include "effects/EndFireRainEffect.h"
#include "effects/ProjectileBase.h"
#include "effects/ScaleHitEffect.h"
#include "effects/SceneEffect.h"
#include "effects/Trajectory.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "util/Debugger.h"
#include "world/CallbackCs2LuaType.h"
#include "world/CallbackList.h"
#include "world/CallbackManager.h"
#include "world/FightTime.h"
#include "world/ObjectManager.h"

namespace Kiv::B3::Base {

// The static local makes repeated calls harmless. Where a type and its base are both listed here,
// the base comes first, as with HitEffect before ScaleHitEffect; keep that order when adding a
// kind.
void Effect::RegisterTypes() {
    static const bool done = [] {
        ObjectManager::RegisterTypes();
        Engine::TypeRegistry::Get().Register<Effect, ObjectBase>("Kiv.B3.Base.Effect");
        EffectInfoBase::RegisterTypes();
        EffectEndAnimate::RegisterTypes();
        EffectFollowTarget::RegisterTypes();
        ProjectileBase::RegisterTypes();
        Trajectory::RegisterTypes();
        auto& r = Engine::TypeRegistry::Get();
        r.Register<CastEffect, Effect>("Kiv.B3.Base.CastEffect");
        r.Register<ChantEffect, Effect>("Kiv.B3.Base.ChantEffect");
        r.Register<EarlyWarningEffect, Effect>("Kiv.B3.Base.EarlyWarningEffect");
        r.Register<HitEffect, Effect>("Kiv.B3.Base.HitEffect");
        r.Register<ScaleHitEffect, HitEffect>("Kiv.B3.Base.ScaleHitEffect");
        r.Register<SceneEffect, Effect>("Kiv.B3.Base.SceneEffect");
        r.Register<FlyEffect, Effect>("Kiv.B3.Base.FlyEffect");
        r.Register<PositionFlyEffect, FlyEffect>("Kiv.B3.Base.PositionFlyEffect");
        r.Register<LaserEffect, Effect>("Kiv.B3.Base.LaserEffect");
        r.Register<EndEffect, Effect>("Kiv.B3.Base.EndEffect");
        r.Register<EndBoxEffect, Effect>("Kiv.B3.Base.EndBoxEffect");
        r.Register<EndBoxLaserEffect, EndEffect>("Kiv.B3.Base.EndBoxLaserEffect");
        r.Register<EndFireRainEffect, Effect>("Kiv.B3.Base.EndFireRainEffect");
        r.Register<BuffEffect, Effect>("Kiv.B3.Base.BuffEffect");
        r.Register<FlyBoxEffect, Effect>("Kiv.B3.Base.FlyBoxEffect");
        r.Register<FlyFanEffect, Effect>("Kiv.B3.Base.FlyFanEffect");
        Kiv::AnimPlayController::RegisterTypes();
        return true;
    }();
    (void)done;
}

void Effect::SetDefaultRotation(const Engine::Vector3& euler) {
    _rotation = Engine::Quaternion::Euler(euler);
}

void Effect::Reset() {
    // Invalidates tokens taken during the previous use. The pointers below are merely dropped:
    // returning the visual to the pool is the work of Destroy.
    ++_use;
    _effectInfo = nullptr;
    _attackerId = _targetId = 0;
    _startHitTime = _lifeTime = _endHitTime = _delayTime = 0;
    _finish = false;
    _position = _direction = _offsetPosition = Engine::Vector3{};
    _rotation = Engine::Quaternion::identity();
    _isPause = false;
    _hasDelay = false;
    _assetPath.clear();
    _effect.reset();
    _attachObject.reset();
}

// The token changes first, so a pending end animation or a Report further up the call stack sees
// that this use is over. The visual is moved out before it is given back, which leaves no member
// pointing at a pooled instance. The base call comes last because it releases the id.
void Effect::Destroy() {
    ++_use;
    auto visual = std::move(_effect);
    _effect.reset();
    _effectInfo = nullptr;
    DeSpawnGameObject(visual);
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    ObjectBase::Destroy();
}

// The token is read before the call and compared after it, since Lua may destroy or reuse the
// effect from inside the callback. If _use is 4 on entry and Destroy raises it to 5, the answer is
// false.
bool Effect::Report(int32_t callbackId, std::optional<std::vector<int32_t>> parameters) {
    const uint64_t use = _use;
    CallbackList cb;
    cb.objectId = _id;
    cb.callbackId = callbackId;
    cb.parameters = std::move(parameters);
    CallbackManager::instance().AddCallBackItem(cb);
    return use == _use && !IsDestroyed();
}

void Effect::OnHitAction(const Engine::Value&) {
    if (!Report(static_cast<int32_t>(CallbackCs2LuaType::OnHitAction))) return;
    PlayEndAnimate();
}

void Effect::OnEndAction(const Engine::Value&) {
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnEndAction));
}

// Does nothing without an end object, without an EffectEndAnimate on it, or when that animation
// has already started, so a second hit does not restart it.
void Effect::PlayEndAnimate() {
    auto main = GetEndAnimateObject();
    if (!main) return;
    auto animate = main->GetComponent<EffectEndAnimate>();
    if (!animate || animate->IsStarted()) return;
    Engine::WeakRef<Effect> self(std::static_pointer_cast<Effect>(shared_from_this()));
    const uint64_t use = _use;
    // The animation may end after this shell was pooled and handed out again. The weak reference
    // covers a shell that is gone, the token one that now serves another use.
    animate->StartAnimate([self, use](const std::vector<Engine::Value>&) {
        Effect* e = self.get();
        if (e && e->_use == use) e->DestroyEffect();
    });
}

// Applies only when the end object carries an end animation; the projectile then gets the same
// value for both its change and its destroy state.
void Effect::SetProjectleState(bool projectState) {
    auto main = GetEndAnimateObject();
    if (!main || !main->GetComponent<EffectEndAnimate>()) return;
    if (ProjectileBase* projectile = GetProjectile()) {
        projectile->SetEndChangeState(projectState);
        projectile->SetEndDestroyState(projectState);
    }
}

void Effect::Finish() {
    // The flag is set before the report, so a DestroyEffect called from within the callback does
    // not finish the effect a second time. Nothing may be touched after Report, as the effect may
    // be gone.
    _finish = true;
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnFinishAction));
}

void Effect::DestroyEffect() {
    if (!_finish) Finish();
}

void Effect::SetPauseState(bool state) {
    _isPause = state;
    if (ProjectileBase* projectile = GetProjectile()) projectile->SetPauseState(state);
}

bool Effect::TargetIsLive() const {
    auto target = ObjectManager::Instance().GetObject(_targetId);
    if (target && !target->IsDestroyed()) return true;
    // The zero vector counts as no default position.
    return _position != Engine::Vector3{};
}

Character* Effect::GetObjectBaseByGameObject(Engine::GameObject* go) {
    for (Engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        if (auto c = t->gameObject()->GetComponent<Character>()) return c.get();
    }
    return nullptr;
}

std::shared_ptr<Engine::GameObject> Effect::SpawnGameObject(const std::string& path,
                                                            const Engine::Vector3& position,
                                                            const Engine::Quaternion& rotation,
                                                            bool isCache, int32_t) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("effect " + std::to_string(_id) + ": no resources");
    auto go = resources->SpawnGameObject(path, position, rotation, isCache);
    // A pooled instance may still carry a scale from its last use, for example from
    // SetEffectScale.
    if (go) go->transform()->set_localScale({1, 1, 1});
    return go;
}

// DestroyImmediate matters here: a deferred destroy would leave the follower on the instance if
// the pool handed it out again in the same frame.
void Effect::DeSpawnGameObject(const std::shared_ptr<Engine::GameObject>& go) {
    if (!go || go->IsDestroyed()) return;
    // The pool hands the instance out again: it must not follow this effect's target.
    for (const auto& follower : go->GetComponents<EffectFollowTarget>())
        Engine::DestroyImmediate(follower.get());
    ResourceManager::GiveBack(go);
}

// Like the two countdowns below, this keeps falling past zero and stays true from then on. A delay
// of 0.05 with frames of 0.02 goes 0.03, 0.01, -0.01 and passes in the third frame. The next timer
// starts in that same frame with a full frame's deduction; the overshoot is not carried over.
bool Effect::DelayUpdate() {
    _delayTime -= FightTime::deltaTime();
    return _delayTime <= 0;
}

bool Effect::PreUpdate() {
    _startHitTime -= FightTime::deltaTime();
    return _startHitTime <= 0;
}

bool Effect::SufUpdate() {
    _endHitTime -= FightTime::deltaTime();
    return _endHitTime <= 0;
}

bool Effect::StepToHit(bool started, const std::function<bool()>& activate) {
    if (!IsRegistered() || IsPause() || _finish || !started) return false;
    // A visual still hidden by its delay is not shown once its target is lost and there is no
    // default position; the effect finishes instead.
    if (_effect && !_effect->activeSelf() && !TargetIsLive()) {
        Finish();
        return false;
    }
    if (!DelayUpdate()) return false;
    // activate runs only in the frame that ends a delay, so a kind must aim a visual without delay
    // itself. It may report to Lua, hence the token check even when it returns true.
    if (ShowAfterDelay()) {
        const uint64_t use = Use();
        if (!activate() || use != Use()) return false;
    }
    return PreUpdate();
}

// The fits test lets the template in the header check the record's type while the work stays here.
// On failure _effect keeps the instance, so Destroy can still return it. Finish may let Lua
// destroy this effect, so a caller that gets null must return at once.
EffectInfoBase* Effect::SpawnVisualRecord(bool (*fits)(EffectInfoBase*), const std::string& wanted,
                                          bool isCache) {
    _effect = SpawnGameObject(_assetPath, INIT_POS, INIT_ROT, isCache);
    auto record = _effect ? _effect->GetComponent<EffectInfoBase>() : nullptr;
    _effectInfo = record;
    if (!record || !fits(record.get())) {
        // Lua would wait for this effect forever: it is finished so that Lua destroys it.
        Debugger::LogError("effect {0}: template {1} has no {2} record", _id, _assetPath, wanted);
        Finish();
        return nullptr;
    }
    return record.get();
}

// Start-hit and life times are not taken here; a kind that uses them copies them from its own
// record.
void Effect::TakeBaseTimers(const EffectInfoBase& info) {
    _delayTime = info._delayTime;
    _endHitTime = info._endHitTime;
    _hasDelay = _delayTime > 0;
    if (_hasDelay && _effect) _effect->SetActive(false);
}

bool Effect::ShowAfterDelay() {
    // An active visual makes this return false, so true marks the single frame in which the delay
    // ended, as long as nothing hides the visual again.
    if (!_hasDelay || !_effect || _effect->activeSelf()) return false;
    _effect->SetActive(true);
    return true;
}

bool Effect::IsRegistered() const {
    // Comparing the object, not just looking up the id, rejects a shell whose id is unknown or
    // belongs to another object.
    return ObjectManager::Instance().GetObject(_id).get() == this;
}

Character* Effect::FindCharacter(int32_t id) {
    auto obj = ObjectManager::Instance().GetObject(id);
    if (!obj || obj->IsDestroyed()) return nullptr;
    // The cast gives null for a registered object of another kind. The raw pointer owns nothing,
    // so look the character up again instead of storing it.
    return dynamic_cast<Character*>(obj.get());
}

}  // namespace Kiv::B3::Base
