/*
 * Ties the animator's clips to state numbers and to the event records of the AnimateManager.
 * InitAnimations, run from Awake, fills the name map on which playing by name depends. Playing by
 * name then sets the animator's "state" and passes the name to the manager, which makes that
 * clip's records current for later events.
 */
#include "effects/AnimPlayController.h"

#include <iterator>

#include "effects/AnimPlayEventEffect.h"
#include "effects/EffectBase.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

void AnimPlayController::RegisterTypes() {
    static const bool done = [] {
        AnimationPlayer::RegisterTypes();
        auto& r = Engine::TypeRegistry::Get();
        r.Register<AnimPlayEventAction, AnimationPlayer>("Kiv.AnimPlayEventAction")
            .Field("isAutoPlayEditorEffect", &AnimPlayEventAction::isAutoPlayEditorEffect);
        r.Register<AnimPlayController, AnimPlayEventAction>("Kiv.AnimPlayController")
            .Field("_effectFilePath", &AnimPlayController::_effectFilePath);
        AnimPlayEventEffect::RegisterTypes();
        EffectBase::RegisterTypes();
        return true;
    }();
    (void)done;
}

void AnimPlayController::InitAnimations() {
    auto a = GetComponent<Engine::Animator>();
    animator = a;
    animations.clear();
    if (!a || !a->runtimeAnimatorController()) return;
    // The manager may have been made before animator was set, so it is handed over again here,
    // ahead of the calls that read it.
    animateManager().SetAnimator(a.get());
    animateManager().SetEffectFilePath(_effectFilePath);
    animateManager().GetRuningAnimEvents(false);
    for (const auto& clip : a->runtimeAnimatorController()->animationClips) {
        if (!clip) continue;
        const std::string& name = clip->name();
        int32_t id = -1;
        // The index in kAnimationIDNames becomes the id: a name at index 3 gives AnimationID 3.
        // The order of that table and the enum's values must therefore agree.
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kAnimationIDNames)); ++i)
            if (name == kAnimationIDNames[i]) id = i;
        if (id >= 0) {
            animations.emplace(name, static_cast<AnimationID>(id));
        } else {
            Debugger::LogError("当前动画没有在程序列表中，无法真机加载{0}", name);
        }
    }
}

// Rereads the table of effect paths; records already built for a clip keep the paths they have.
void AnimPlayController::Start() {
    AnimPlayEventAction::Start();
    animateManager().LoadAnimateEventsEffect();
}

// Leaves the running name as it was; the overload by clip name sets both.
void AnimPlayController::Play(int32_t state) {
    Engine::Animator* a = animator.get();
    if (a && a->GetInteger("state") != state) a->SetInteger("state", state);
}

// A name missing from animations changes neither the state nor the running name.
void AnimPlayController::Play(const std::string& animName) {
    auto it = animations.find(animName);
    if (it == animations.end()) return;
    Play(static_cast<int32_t>(it->second));
    set_runingName(animName);
}

int32_t AnimPlayController::GetStateInteger(const std::string& animName) const {
    auto it = animations.find(animName);
    return it == animations.end() ? -1 : static_cast<int32_t>(it->second);
}

std::shared_ptr<Engine::AnimationClip> AnimPlayController::GetAnimationClip(
    const std::string& clipName) const {
    Engine::Animator* a = animator.get();
    if (!a || !a->runtimeAnimatorController()) return nullptr;
    for (const auto& clip : a->runtimeAnimatorController()->animationClips)
        if (clip && clip->name() == clipName) return clip;
    return nullptr;
}

void AnimPlayController::SetEffectFilePath(const std::string& path) {
    _effectFilePath = path;
    animateManager().SetEffectFilePath(path);
}

// The manager needs the new name before the events are fetched, because it picks the clip and its
// records by that name.
void AnimPlayController::set_runingName(const std::string& name) {
    m_runingName = name;
    AnimateManager& manager = animateManager();
    manager.SetRuningName(name);
    manager.GetRuningAnimEvents(false);
}

}  // namespace Kiv
