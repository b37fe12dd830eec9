// Character: actions on the model's animation player, speeds, and the clip events to Lua.
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "world/AnimEventsType.h"
#include "world/AnimationPlayer.h"
#include "world/CallbackCs2LuaType.h"
#include "world/CallbackList.h"
#include "world/CallbackManager.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

namespace {

// A missing player and a destroyed one both throw, so callers can use the returned reference
// without testing it. Methods that must tolerate having no player go through GetAnimationPlayer
// instead.
AnimationPlayer& NeedPlayer(const std::shared_ptr<AnimationPlayer>& player, int32_t id) {
    if (!player || player->IsDestroyed())
        throw std::logic_error("character " + std::to_string(id) + " has no animation player");
    return *player;
}

// The text of the first element of an object array; empty for anything else.
std::string FirstText(const Engine::Value& o) {
    // The empty test must stay ahead of the access to element 0. An element that is not a string
    // still gives its ToString form.
    const Engine::Value::Array* a = o.AsArray();
    if (!a || a->empty()) return {};
    const std::string* s = (*a)[0].AsString();
    return s ? *s : (*a)[0].ToString();
}

}  // namespace

// The player sits on the node named "head" when the model has one, otherwise on the model itself.
// A component already there is reused, so a second call on the same model does not stack two
// players. A null model throws before anything is set up.
std::shared_ptr<AnimationPlayer> Character::CreateAnimationPlayer(Engine::GameObject* go) {
    if (!go) throw std::logic_error("character " + std::to_string(_id) + " has no model");
    RegisterTypes();
    SetupActionPart(go);
    Engine::Transform* head = FindRecursivity(go->transform(), "head", false);
    Engine::GameObject* target = head ? head->gameObject() : go;
    auto player = target->GetComponent<AnimationPlayer>();
    if (!player) player = target->AddComponent<AnimationPlayer>();
    return player;
}

// If there is no model, CreateAnimationPlayer throws before the assignment, and _animationPlayer
// keeps its earlier value.
void Character::InitAnimationPlayer() {
    auto model = GetModel();
    _animationPlayer = CreateAnimationPlayer(model.get());
    _animationPlayer->Init();
}

// The shared pointer can outlive the component it points to, so a destroyed player is reported as
// null too.
AnimationPlayer* Character::GetAnimationPlayer() const {
    return _animationPlayer && !_animationPlayer->IsDestroyed() ? _animationPlayer.get() : nullptr;
}

// The handlers hold only a weak reference, so an event that fires after the character is gone does
// nothing. shared_from_this needs a character already owned by a shared pointer, which rules out
// calls from a constructor. The event arguments are packed into one array value, which is the form
// FirstText takes apart.
void Character::ArmPlayer(AnimationPlayer& player, bool withEffects) {
    Engine::WeakRef<Character> self(std::static_pointer_cast<Character>(shared_from_this()));
    auto forward = [self](void (Character::*handler)(const Engine::Value&)) {
        return [self, handler](const std::vector<Engine::Value>& args) {
            if (Character* c = self.get()) (c->*handler)(Engine::Value(Engine::Value::Array(args)));
        };
    };
    player.HitEvent = forward(&Character::OnHitAction);
    player.EndEvent = forward(&Character::OnEndAction);
    if (withEffects) player.EffectEvent = forward(&Character::OnEffectAction);
}

void Character::PlayAnimation(AnimationID ani, bool immediate, int32_t animationCallbackId) {
    AnimationPlayer& player = NeedPlayer(_animationPlayer, _id);
    // Stored before playback starts, so an event raised by YaPlay itself already reports the new
    // id.
    _animationCallbackId = animationCallbackId;
    ArmPlayer(player, true);
    player.YaPlay(ani, {}, {}, immediate);
    // Replaying the same animation does not notify. The new id is written before the callback
    // runs, so a nested PlayAnimation inside it compares against the current animation.
    if (ani != _lastAnimationId) {
        _lastAnimationId = ani;
        if (_onChangeAnimation) {
            // A copy is called, so the callback may replace or clear _onChangeAnimation while it
            // is running.
            auto callback = _onChangeAnimation;
            callback({Engine::Value(static_cast<int>(ani))});
        }
    }
}

// No parameters (nullopt) and an empty list are different values here, and the difference is
// passed on to the receiver.
void Character::Report(int32_t callbackId, std::optional<std::vector<int32_t>> parameters) {
    CallbackList cb;
    cb.objectId = _id;
    cb.callbackId = callbackId;
    cb.parameters = std::move(parameters);
    CallbackManager::instance().AddCallBackItem(cb);
}

// The event's own argument is ignored. After PlayAnimation with callback id 7, a hit reports the
// parameters {7}, and this holds for hits from the show player as well.
void Character::OnHitAction(const Engine::Value&) {
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnHitAction),
           std::vector<int32_t>{_animationCallbackId});
}

void Character::OnEndAction(const Engine::Value&) {
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnEndAction),
           std::vector<int32_t>{_animationCallbackId});
}

void Character::OnGotoEnd(const Engine::Value&) {
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnGotoEnd), std::nullopt);
}

// Sends one or two parameters. With callback id 7 and a text that parses to an enum value of 3 the
// list is {7, 3}; with a text that does not parse it is {7}. A receiver has to check the length
// before reading the second.
void Character::OnEffectAction(const Engine::Value& o) {
    std::vector<int32_t> parameters{_animationCallbackId};
    if (auto type = ParseAnimEventsType(FirstText(o)))
        parameters.push_back(static_cast<int32_t>(*type));
    Report(static_cast<int32_t>(CallbackCs2LuaType::OnEffectAction), std::move(parameters));
}

void Character::PlayRunAnimation() {
    if (!_autoRunSwitch) return;
    const float speed = GetRunAnimationSpeed();
    // A speed of zero means no run animation is started, and the current one is left as it is.
    if (speed == 0) return;
    SetAnimationSpeed(speed);
    // Callback id 0 replaces the stored one, so events during the run report 0.
    PlayAnimation(_runAnimationId, true, 0);
}

void Character::SetAnimationSpeed(float speed) {
    NeedPlayer(_animationPlayer, _id).SetAnimationSpeed(speed);
}

float Character::GetAnimationSpeed() const {
    return NeedPlayer(_animationPlayer, _id).GetAttackSpeed();
}

bool Character::IsPlaying(AnimationID id, bool inTransition) const {
    return NeedPlayer(_animationPlayer, _id).IsPlaying(id, inTransition);
}

// Gives 0 without a live player, whereas IsPlaying and the speed methods throw.
float Character::GetActionLength(int32_t ani) const {
    AnimationPlayer* player = GetAnimationPlayer();
    return player ? player->GetActionLength(ani) : 0;
}

void Character::SetAnimationState(bool state) {
    if (AnimationPlayer* player = GetAnimationPlayer()) player->SetAnimateEnabled(state);
}

void Character::PlayShowAnimation(const std::string& ctrlPath) {
    // The wrapper is built only while there is no live show animator. It goes between the
    // character and its model, so the order becomes character, wrapper, model, and the show
    // animator moves the model from above.
    if (!_showAnimator.get()) {
        auto model = GetModel();
        if (!model) throw std::logic_error("character " + std::to_string(_id) + " has no model");
        auto wrapper = Engine::GameObject::Create(model->name());
        _showAnimator = wrapper->AddComponent<Engine::Animator>();
        _animationShowPlayer = wrapper->AddComponent<AnimationPlayer>();
        model->transform()->SetParent(wrapper->transform(), false);
        wrapper->transform()->SetParent(transform(), false);
    }
    // Effect events stay unwired on the show player; only hits and ends reach Lua from it.
    if (AnimationPlayer* show = _animationShowPlayer.get()) ArmPlayer(*show, false);
    auto controller = LoadController(ctrlPath);
    _showRunAniCtrl = controller;
    if (Engine::Animator* animator = _showAnimator.get()) {
        animator->set_enabled(true);
        animator->set_runtimeAnimatorController(controller);
    }
}

// Null comes back both without a resource manager and for a resource of another kind. Callers hand
// that null on to their animator.
std::shared_ptr<Engine::RuntimeAnimatorController> Character::LoadController(
    const std::string& path) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return nullptr;
    // Anything that is not a controller counts as none.
    return std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
        resources->SpawnRawResources(path, Engine::AnimatorController::StaticType()));
}

void Character::AddRenderAnimate(const std::string& colPath) {
    Engine::Transform* mesh = GetMeshTransform();
    if (!mesh) return;
    // Must come before _runAniCon is overwritten below, or the earlier controller would never be
    // given back.
    ReleaseRenderAnimate();
    if (!_hitAni.get()) {
        auto animator = mesh->gameObject()->GetComponent<Engine::Animator>();
        if (!animator) animator = mesh->gameObject()->AddComponent<Engine::Animator>();
        _hitAni = animator;
    }
    _runAniCon = LoadController(colPath);
    // Enabled again when reused: the release above left it disabled.
    if (Engine::Animator* animator = _hitAni.get()) {
        animator->set_enabled(true);
        animator->set_runtimeAnimatorController(_runAniCon);
    }
}

// Gives back the controller but keeps the animator in _hitAni, switched off, for the next
// AddRenderAnimate. RemoveRenderAnimate destroys it instead.
void Character::ReleaseRenderAnimate() {
    // Released even when the animator went with its model, so no reference is kept.
    if (!_runAniCon) return;
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->DespawnRawResources(_runAniCon);
    _runAniCon.reset();
    if (Engine::Animator* animator = _hitAni.get()) {
        animator->set_runtimeAnimatorController(nullptr);
        animator->set_enabled(false);
    }
}

void Character::RemoveRenderAnimate() {
    // No early return here, unlike ReleaseRenderAnimate: the animator has to go even when no
    // controller is held.
    if (_runAniCon) {
        if (ResourceManager* resources = ResourceManager::Instance())
            resources->DespawnRawResources(_runAniCon);
        _runAniCon.reset();
    }
    if (Engine::Animator* animator = _hitAni.get()) {
        animator->set_runtimeAnimatorController(nullptr);
        animator->set_enabled(false);
        // At once: an add in the same frame must not take the animator that is going.
        Engine::DestroyImmediate(animator);
    }
    _hitAni = nullptr;
}

void Character::RemovePlayShowAnimation() {
    Engine::Animator* animator = _showAnimator.get();
    if (!animator) return;
    if (ResourceManager* resources = ResourceManager::Instance())
        resources->DespawnRawResources(_showRunAniCtrl);
    _showRunAniCtrl.reset();
    Engine::Destroy(animator);
    if (AnimationPlayer* show = _animationShowPlayer.get()) Engine::Destroy(show);
    // Cleared right away, so a PlayShowAnimation that follows builds a new wrapper instead of
    // reusing the animator being destroyed.
    _showAnimator = nullptr;
    _animationShowPlayer = nullptr;
    // The scale is reset on the character's own transform, not on the wrapper or the model.
    if (Engine::Transform* t = transform()) t->set_localScale({1, 1, 1});
}

}  // namespace Kiv::B3::Base
