/*
 * Runs an endless cycle of tweens in which each one's finish callback starts the next.
 * TweenToScreenPoint sets the target, the times and the two children, then starts the move;
 * WaitForTime swaps the children and holds; LoopTweenToScreenPoint returns to fromPos and moves
 * again. Awake has to run first, since it records fromPos and builds the two callbacks that link
 * the steps.
 */
#include "ui/PostBackEffect.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (PostBackEffect::RegisterType(), true);

Engine::GameObject* Child(Engine::Transform* t, const std::string& name) {
    Engine::Transform* c = t->Find(name);
    return c ? c->gameObject() : nullptr;
}
}  // namespace

void PostBackEffect::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<PostBackEffect, Engine::Behaviour>("Kiv.PostBackEffect")
            .Field("waitTime", &PostBackEffect::waitTime)
            .Field("moveTime", &PostBackEffect::moveTime);
    });
}

void PostBackEffect::Awake() {
    (void)g_registered;
    fromPos = transform()->position();
    // The callbacks hold a weak reference, so one that fires after the component is gone does
    // nothing.
    Engine::WeakRef<PostBackEffect> self(this);
    waitAct = [self] {
        if (auto* e = self.get()) e->WaitForTime();
    };
    loopAct = [self] {
        if (auto* e = self.get()) e->LoopTweenToScreenPoint();
    };
}

void PostBackEffect::OnDestroy() {
    waitAct = nullptr;
    loopAct = nullptr;
}

void PostBackEffect::Tween(float duration, const std::function<void()>& next) {
    auto tween = Engine::TweenPosition::Begin(gameObject(), duration, toPos, true);
    tween->style = Engine::UITweener::Style::Once;
    tween->method = Engine::UITweener::Method::EaseInOut;
    tween->AddOnFinished(next);
    _tween = tween;
}

void PostBackEffect::Show(bool beforeShown) {
    // Either child may be missing or already destroyed; the other is still switched.
    if (auto* b = before.get()) b->SetActive(beforeShown);
    if (auto* a = after.get()) a->SetActive(!beforeShown);
}

void PostBackEffect::TweenToScreenPoint(const Engine::Vector3& screenPoint, float mTime,
                                        float wTime, const std::string& beforeName,
                                        const std::string& afterName) {
    toPos = screenPoint;
    waitTime = wTime;
    moveTime = mTime;
    Engine::GameObject* b = Child(transform(), beforeName);
    Engine::GameObject* a = Child(transform(), afterName);
    Debugger::Assert(b != nullptr, "PostBackEffect: no child " + beforeName);
    Debugger::Assert(a != nullptr, "PostBackEffect: no child " + afterName);
    before = Engine::WeakRef<Engine::GameObject>(b);
    after = Engine::WeakRef<Engine::GameObject>(a);
    Show(true);
    Tween(mTime, waitAct);
}

void PostBackEffect::WaitForTime() {
    if (auto* t = _tween.get()) Engine::Destroy(t);
    Show(false);
    // The hold ends through the same finish callback as a move. With moveTime 1 and waitTime 2 a
    // full cycle takes about 3.
    Tween(waitTime, loopAct);  // a hold: the target is where it already is
}

void PostBackEffect::LoopTweenToScreenPoint() {
    if (auto* t = _tween.get()) Engine::Destroy(t);
    // The jump comes before Tween, so that the move starts from fromPos rather than from toPos.
    transform()->set_position(fromPos);
    Show(true);
    Tween(moveTime, waitAct);
}

}  // namespace Kiv
