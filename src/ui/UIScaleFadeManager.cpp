/*
 * Children take their turn one after another, a fixed interval apart, with a fade, an animator
 * state or both. StartAnimate collects them into _allChild and hides those with a fade; Update
 * counts time and hands the next index to StepTo, which closes the previous child's turn and
 * starts the new one. Past the last child the run ends and finished is called. When culling is
 * managed here, animators are set to animate even off screen, and a coroutine restores culling
 * after the longest animation time seen.
 */
#include "ui/UIScaleFadeManager.h"

#include <memory>
#include <mutex>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UIAlpha.h"
#include "ui/UIFade.h"

namespace Kiv {

namespace {
const bool g_registered = (UIScaleFadeManager::RegisterType(), true);

Engine::GameObject* Live(Engine::Transform* t) {
    return t && t->gameObject() && !t->gameObject()->IsDestroyed() ? t->gameObject() : nullptr;
}

// The list is taken by value because StartAnimate may clear _allChild during the wait. Its weak
// references let children destroyed in the meantime be skipped.
Engine::Routine ResetCulling(std::vector<Engine::WeakRef<Engine::Transform>> children, float wait) {
    if (wait < 0.01f) {
        co_await Engine::NextFrame{};
        co_return;
    }
    co_await Engine::WaitForSeconds{wait};
    for (auto& c : children) {
        auto* go = Live(c.get());
        if (!go) continue;
        if (auto a = go->GetComponent<Engine::Animator>())
            a->cullingMode = Engine::AnimatorCullingMode::CullUpdateTransforms;
    }
}
}  // namespace

void UIScaleFadeManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using M = UIScaleFadeManager;
        Engine::TypeRegistry::Get()
            .Register<M, Engine::Behaviour>("Kiv.UIScaleFadeManager")
            .Field("isAwakeStart", &M::isAwakeStart)
            .Field("isStartImmediate", &M::isStartImmediate)
            .Field("isCloneAnimate", &M::isCloneAnimate)
            .Field("isForcedActive", &M::isForcedActive)
            .Field("autoOptimizeAnimCullMode", &M::autoOptimizeAnimCullMode)
            .Field("onceDution", &M::onceDution)
            .Field("nextDution", &M::nextDution)
            .Field("to", &M::to)
            .Field("from", &M::from)
            .Field("animateName", &M::animateName)
            .Field("animateTag", &M::animateTag)
            .Field("endAnimateName", &M::endAnimateName)
            .Field("endAnimateTag", &M::endAnimateTag)
            .Field("childName", &M::childName)
            .Field("filterChildName", &M::filterChildName)
            .Field("childDeepCount", &M::childDeepCount)
            .Field("skipHideChildren", &M::skipHideChildren);
    });
}

void UIScaleFadeManager::Awake() {
    (void)g_registered;
    if (isAwakeStart) StartAnimate();
}

// Both tests look for a substring, and the exclusion applies only when childName is set. With
// childName "item" and filterChildName "bg", "item1" passes and "item_bg" does not; with childName
// empty, both pass.
bool UIScaleFadeManager::Admits(const std::string& name) const {
    if (childName.empty()) return true;
    if (name.find(childName) == std::string::npos) return false;
    return filterChildName.empty() || name.find(filterChildName) == std::string::npos;
}

// Siblings are listed before their descendants, and this order is the playing order: A and B with
// one child each give A, B, A1, B1. A node whose name is rejected is still searched for matching
// children.
void UIScaleFadeManager::Collect(Engine::Transform* node, int depth) {
    if (depth > childDeepCount) return;
    const std::vector<Engine::Transform*> kids = node->children();
    for (auto* c : kids)
        if (Live(c) && Admits(c->gameObject()->name())) _allChild.emplace_back(c);
    for (auto* c : kids)
        if (Live(c)) Collect(c, depth + 1);
}

void UIScaleFadeManager::StartAnimate() {
    _allChild.clear();
    // Depth counts from 1 for direct children, so zero or a negative setting still covers that
    // level.
    if (childDeepCount < 2) childDeepCount = 1;
    if (transform()) Collect(transform(), 1);
    isStart = true;
    nowIndex = -1;
    nowTime = 0;
    isReStart = false;
    for (auto& c : _allChild) {
        auto* go = Live(c.get());
        if (!go) continue;
        if (auto fade = go->GetComponent<UIFade>()) {
            // An earlier fade is ended before the alpha is set to 0, so that the child waits
            // unseen for its turn.
            fade->FinishFade();
            fade->SetAlpha(0);
        }
    }
    if (isStartImmediate) {
        // The first child starts in this call; otherwise nowIndex stays at -1 and the first child
        // waits one full onceDution.
        nowIndex = 0;
        StepTo(0);
    }
}

void UIScaleFadeManager::Update() {
    if (isReStart) StartAnimate();
    if (!isStart) return;
    nowTime += static_cast<float>(Engine::Time::deltaTime());
    if (nowTime < onceDution) return;
    // Keeping the remainder prevents drift: with onceDution 0.2 and nowTime 0.25, 0.05 counts
    // towards the next step. After a long frame the surplus is worked off at one step per update.
    nowTime -= onceDution;
    ++nowIndex;
    if (skipHideChildren) {
        const int n = static_cast<int>(_allChild.size());
        // Hidden or destroyed children are passed over without using up an interval. If none is
        // left, nowIndex becomes n and StepTo ends the run.
        while (nowIndex < n) {
            auto* go = Live(_allChild[nowIndex].get());
            if (go && go->activeInHierarchy()) break;
            ++nowIndex;
        }
    }
    StepTo(nowIndex);
}

// Index i starts child i and closes child i - 1, so n children need n + 1 steps: with three, step
// 3 reports index 2 and then finishes.
void UIScaleFadeManager::StepTo(int i) {
    const int n = static_cast<int>(_allChild.size());
    if (i > 0) {
        // The end animation reuses the controller the child got at its start, so it is not cloned
        // again.
        if (!endAnimateName.empty() && i - 1 < n)
            PlayAnimator(_allChild[i - 1].get(), endAnimateName, endAnimateTag, false);
        if (auto f = onceFinished) f({Engine::Value(i - 1)});
    }
    // A callback may have stopped or restarted the sequence.
    if (i != nowIndex || !isStart) return;
    // The size is read again because onceFinished may have changed the list.
    Engine::GameObject* go =
        i >= 0 && i < static_cast<int>(_allChild.size()) ? Live(_allChild[i].get()) : nullptr;
    if (!go) {
        // Cleared before the callback, so that a StartAnimate called from finished is not
        // cancelled on return.
        isStart = false;
        if (auto f = finished) f({});
        if (autoOptimizeAnimCullMode) ScheduleCullingReset();
        return;
    }
    if (auto fade = go->GetComponent<UIFade>()) {
        fade->to = to;
        fade->from = from;
        fade->duration = onceDution;
        fade->StartFade(false);
        // Set after StartFade so that the child begins at the from value instead of the 0 given by
        // StartAnimate.
        fade->SetAlpha(from);
    }
    if (auto alpha = go->GetComponent<UIAlpha>()) alpha->LockAlpha(false);
    PlayAnimator(go->transform(), animateName, animateTag, isCloneAnimate);
}

void UIScaleFadeManager::PlayAnimator(Engine::Transform* child, const std::string& name, int tag,
                                      bool clone) {
    auto* go = Live(child);
    if (!go) return;
    auto animator = go->GetComponent<Engine::Animator>();
    if (!animator || !go->activeInHierarchy()) return;
    if (clone) {
        // A fresh copy, so that this child's states are its own; the old one is let go.
        if (auto ac = std::dynamic_pointer_cast<Engine::AnimatorController>(
                animator->runtimeAnimatorController())) {
            auto copy = std::make_shared<Engine::AnimatorController>();
            copy->animationClips = ac->animationClips;
            copy->states = ac->states;
            copy->defaultState = ac->defaultState;
            copy->transitions = ac->transitions;
            animator->set_runtimeAnimatorController(copy);
        }
    }
    if (isForcedActive && !animator->enabled()) animator->set_enabled(true);
    if (autoOptimizeAnimCullMode) {
        animator->cullingMode = Engine::AnimatorCullingMode::AlwaysAnimate;
        // The clip lengths are added up as an upper estimate for this child, and the largest sum
        // is kept: clips of 0.5 and 0.3 give 0.8, and a later child with 0.4 leaves it at 0.8.
        // ResetCulling waits that long.
        float total = 0;
        if (auto& rc = animator->runtimeAnimatorController())
            for (auto& clip : rc->animationClips)
                if (clip) total += clip->length;
        if (total > onceAnimTime) onceAnimTime = total;
    }
    // A tag of -1 means that name is a state to play; with another tag, name is an integer
    // parameter to set.
    if (tag == -1)
        animator->Play(name);
    else
        animator->SetInteger(name, tag);
}

// Ends the run early without calling finished. Fades are completed rather than left halfway.
void UIScaleFadeManager::StopAnimate() {
    isStart = false;
    for (auto& c : _allChild) {
        auto* go = Live(c.get());
        if (!go) continue;
        if (auto fade = go->GetComponent<UIFade>()) fade->FinishFade();
    }
    if (autoOptimizeAnimCullMode) ScheduleCullingReset();
}

void UIScaleFadeManager::ScheduleCullingReset() {
    // A coroutine needs an active object to run on, so no reset is scheduled while this one is
    // inactive.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(ResetCulling(_allChild, onceAnimTime));
}

void UIScaleFadeManager::OnDestroy() {
    finished = nullptr;
    onceFinished = nullptr;
}

}  // namespace Kiv
