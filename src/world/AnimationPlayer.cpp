/*
 * Turns animation ids into commands for one of two players and passes the clips' events back to
 * callers. Init picks the players; while a crowd player is held, play calls and queries use it and
 * leave the animator alone. Play and YaPlay store two arguments, which stay with the component
 * until the clip events hand them to the delegates, so a later play call replaces what an earlier
 * one stored.
 */
#include "world/AnimationPlayer.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"
#include "world/HerdAnimationMgr.h"

namespace Kiv {

void AnimationPlayer::RegisterTypes() {
    HerdAnimationMgr::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<AnimationPlayer, Engine::Behaviour>("Kiv.AnimationPlayer")
            .Field("Guid", &AnimationPlayer::Guid)
            .Message("OnStartEvent", &AnimationPlayer::OnStartEvent)
            .Message("OnActionEvent", &AnimationPlayer::OnActionEvent)
            .Message("OnActionEndEvent", &AnimationPlayer::OnActionEndEvent)
            .Message("OnSoundEvent", &AnimationPlayer::OnSoundEvent)
            .Message("OnEffectEvent1", &AnimationPlayer::OnEffectEvent1)
            .Message("OnEffectEvent2", &AnimationPlayer::OnEffectEvent2)
            .Message("OnEffectEvent3", &AnimationPlayer::OnEffectEvent3)
            .Message("OnEffectEvent4", &AnimationPlayer::OnEffectEvent4)
            .Message("OnChangeAnimateEvent", &AnimationPlayer::OnChangeAnimateEvent);
        return true;
    }();
    (void)done;
}

// The clip name of an id in the crowd player; is_null has none.
static std::string IdName(AnimationID id) {
    const auto i = static_cast<int32_t>(id);
    // Leaves out is_null (74), for which AnimationIDName would return a name like any other.
    if (i < 0 || i >= static_cast<int32_t>(AnimationID::is_null)) return {};
    return AnimationIDName(id);
}

std::string AnimationPlayer::StateName(AnimationID id) {
    const auto i = static_cast<int32_t>(id);
    if (i < 0 || i >= static_cast<int32_t>(AnimationID::is_null)) return {};
    return std::string(Engine::Animator::kLayerName) + "." + AnimationIDName(id);
}

void AnimationPlayer::Start() {
    Init();
    set_enabled(false);
}

void AnimationPlayer::OnDestroy() {
    HitEvent = nullptr;
    EndEvent = nullptr;
    actionEvent = nullptr;
    actionEndEvent = nullptr;
}

void AnimationPlayer::Init() {
    // Both references are reset first, so running Init again drops a player that has since gone or
    // been switched off.
    _instancing = nullptr;
    if (HerdAnimationMgr::Instance()->useInstancing) _instancing = GetComponent<HerdAnimation>();
    _animator = nullptr;
    auto animator = GetComponent<Engine::Animator>();
    if (animator && !animator->runtimeAnimatorController()) {
        Debugger::LogWarning("{0} animator not exist", gameObject() ? gameObject()->name() : "");
        animator = nullptr;
    }
    _animator = animator;
}

void AnimationPlayer::Play(AnimationID id, const Engine::Value& arg,
                           const Engine::Value& endEventArg, bool) {
    // Returning before the arguments are stored keeps those of the previous animation for its
    // pending events.
    if (!aniActive) return;
    _arg = arg;
    _endEventArg = endEventArg;
    if (HerdAnimation* h = _instancing.get()) {
        h->PlayAnimation(std::string(AnimationIDName(id)));
        return;
    }
    Engine::Animator* a = _animator.get();
    if (!a) {
        // Looked up again here, so Play can work before Init has run; unlike Init, this accepts an
        // animator without a controller.
        _animator = GetComponent<Engine::Animator>();
        a = _animator.get();
    }
    // The enum value itself is the parameter, run being 1 and attack 2, so the numbering has to
    // agree with the animator's transitions.
    if (a) a->SetInteger("state", static_cast<int32_t>(id));
}

void AnimationPlayer::YaPlay(AnimationID id, const Engine::Value& arg, const Engine::Value& earg,
                             bool isImmediate) {
    _arg = arg;
    _endEventArg = earg;
    if (HerdAnimation* h = _instancing.get()) {
        h->PlayAnimation(std::string(AnimationIDName(id)));
        return;
    }
    Engine::Animator* a = _animator.get();
    if (!a) return;
    a->SetInteger("state", static_cast<int32_t>(id));
    if (!isImmediate) return;
    const std::string state = StateName(id);
    // A zero-length fade replaces the wait for a transition; is_null gives an empty name and so
    // only sets the parameter.
    if (!state.empty()) a->CrossFade(state, 0);
}

bool AnimationPlayer::IsPlaying(AnimationID id, bool inTransition) const {
    if (!aniActive) return false;
    if (const HerdAnimation* h = _instancing.get()) return h->IsPlayingAniByName(IdName(id));
    Engine::Animator* a = _animator.get();
    if (!a) return false;
    // During a blend the id is not looked at: the caller's choice is the answer for any id.
    if (a->IsInTransition(0)) return inTransition;
    const std::string state = StateName(id);
    return !state.empty() && a->GetCurrentAnimatorStateInfo(0).IsName(state);
}

bool AnimationPlayer::HasState(AnimationID id) const {
    if (const HerdAnimation* h = _instancing.get()) return h->HasAnimationInfo(IdName(id));
    Engine::Animator* a = _animator.get();
    const std::string state = StateName(id);
    return a && !state.empty() && a->HasState(0, Engine::Animator::StringToHash(state));
}

float AnimationPlayer::GetActionLength(int32_t ani) const {
    // The bound is inclusive here, so 74 is looked up under the name "is_null", while 75 gives 0.
    if (ani < 0 || ani > static_cast<int32_t>(AnimationID::is_null)) return 0;
    return GetActionLength(std::string(AnimationIDName(static_cast<AnimationID>(ani))));
}

float AnimationPlayer::GetActionLength(const std::string& aniName) const {
    if (!aniActive) return 0;
    if (const HerdAnimation* h = _instancing.get()) return h->GetAnimationDuration(aniName);
    Engine::Animator* a = _animator.get();
    if (!a || !a->runtimeAnimatorController()) return 0;
    for (const auto& clip : a->runtimeAnimatorController()->animationClips) {
        // The first clip with that name wins, and its length is returned without regard to the
        // playback speed.
        if (clip && clip->name() == aniName) return clip->length;
    }
    return 0;
}

// The active flag changes only if a player is held; with neither, it keeps its value.
void AnimationPlayer::SetAnimateEnabled(bool state) {
    if (HerdAnimation* h = _instancing.get()) {
        aniActive = state;
        h->set_enabled(state);
    }
    if (Engine::Animator* a = _animator.get()) {
        aniActive = state;
        a->set_enabled(state);
    }
}

// Leaves aniActive alone, so Play still stores its arguments and sends its command.
void AnimationPlayer::DisableAnimator() {
    if (HerdAnimation* h = _instancing.get()) h->set_enabled(false);
    if (Engine::Animator* a = _animator.get()) a->set_enabled(false);
}

void AnimationPlayer::SetAnimationSpeed(float speed) {
    if (HerdAnimation* h = _instancing.get()) h->SetAnimationSpeed(speed);
    if (Engine::Animator* a = _animator.get()) a->set_speed(speed);
}

float AnimationPlayer::GetAttackSpeed() const {
    if (const HerdAnimation* h = _instancing.get()) return h->GetAnimationSpeed();
    Engine::Animator* a = _animator.get();
    return a ? a->speed() : 0;
}

void AnimationPlayer::OnActionEvent() {
    // Taken out before the call: a handler that plays again arms a new hit, which must stay.
    if (HitEvent) {
        Util::VoidDelegateXArgs hit = std::move(HitEvent);
        HitEvent = nullptr;
        Engine::Value arg = std::move(_arg);
        _arg = {};
        hit(std::vector<Engine::Value>{arg});
    }
    // After a hit has fired, _arg is empty here unless the hit's handler played again, in which
    // case this delegate gets the new argument.
    if (actionEvent) {
        auto fn = actionEvent;
        fn(std::vector<Engine::Value>{_arg});
    }
}

// Up to three delegates run in a fixed order, and each stored argument is read just before its
// call, so a handler that plays again changes what the later ones receive. EndEvent is not
// one-shot: it fires on every end event until it is replaced or cleared.
void AnimationPlayer::OnActionEndEvent() {
    PlayActionEvent("OnActionEndEvent");
    if (EndEvent) {
        auto fn = EndEvent;
        fn(std::vector<Engine::Value>{_endEventArg});
    }
    if (actionEndEvent) {
        auto fn = actionEndEvent;
        fn(std::vector<Engine::Value>{_arg});
    }
}

void AnimationPlayer::OnChangeAnimateEvent(const std::string&) {
    PlayActionEvent("OnChangeAnimateEvent");
}

bool AnimationPlayer::PlayActionEvent(const std::string& eventName) {
    if (EffectEvent) {
        auto fn = EffectEvent;  // a copy: the handler may replace the delegate
        fn(std::vector<Engine::Value>{Engine::Value(eventName)});
    }
    // True whether or not a handler is set.
    return true;
}

}  // namespace Kiv
