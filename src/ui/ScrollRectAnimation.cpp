/*
 * Plays a list's entrance in two phases. RunAnimation starts the Gather coroutine, which a frame
 * later turns scrolling off, queues each visible cell with its resting place and moves it to the
 * origin. Update then flies the front cell home, pops it and goes on to the next, and turns
 * scrolling back on when the queue is empty.
 */
#include "ui/ScrollRectAnimation.h"

#include <algorithm>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ScrollRect.h"

namespace Kiv {

namespace {
const bool g_registered = (ScrollRectAnimation::RegisterType(), true);
}

void ScrollRectAnimation::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using S = ScrollRectAnimation;
        Engine::TypeRegistry::Get()
            .Register<S, Engine::Behaviour>("Kiv.ScrollRectAnimation")
            .Field("content", &S::content)
            .Field("viewRect", &S::viewRect)
            .Field("originTransform", &S::originTransform)
            .Field("lerpDuration", &S::lerpDuration);
    });
}

Engine::Bounds ScrollRectAnimation::GetWorldBounds(const Engine::RectTransform* tran) {
    if (!tran) return Engine::Bounds();
    auto corners = tran->GetWorldCorners();
    // Starting from a corner, not a default box, keeps the world origin from being drawn into the
    // result.
    Engine::Bounds b(corners[0], Engine::Vector3());
    for (const auto& c : corners) b.Encapsulate(c);
    return b;
}

void ScrollRectAnimation::RunAnimation() {
    (void)g_registered;
    // _gathering covers the frame before Gather resumes, when runningAnimation is still false;
    // without it a second call would start a second coroutine.
    if (runningAnimation || _gathering || !originTransform) return;
    _gathering = true;
    StartCoroutine(Gather());
}

void ScrollRectAnimation::SetScrollEnabled(bool enabled) {
    if (auto scroll = GetComponent<Engine::ScrollRect>()) scroll->set_enabled(enabled);
}

Engine::Routine ScrollRectAnimation::Gather() {
    co_await Engine::NextFrame{};
    _gathering = false;
    SetScrollEnabled(false);
    Engine::Bounds view = GetWorldBounds(viewRect.get());
    Engine::Transform* origin = originTransform.get();
    if (auto* c = content.get(); c && origin) {
        // Copied: moving a cell must not disturb the walk.
        auto cells = c->children();
        for (Engine::Transform* cell : cells) {
            if (!GetWorldBounds(Engine::RectTransform::Of(cell)).Intersects(view)) continue;
            // The resting place has to be stored before the cell is moved to the origin.
            animationQueue.emplace_back(Engine::WeakRef<Engine::Transform>(cell),
                                        cell->localPosition());
            cell->set_position(origin->position());
        }
    }
    // No cell in view: nothing to fly, and the list must not stay frozen.
    if (animationQueue.empty()) {
        SetScrollEnabled(true);
        co_return;
    }
    // The queued cells share a parent and stand at the same point, so the first one's local
    // position is the start for them all.
    originPosition = animationQueue.front().first ? animationQueue.front().first->localPosition()
                                                  : Engine::Vector3();
    mCurrentDuration = 0;
    runningAnimation = true;
}

void ScrollRectAnimation::Update() {
    if (!runningAnimation) return;
    while (!animationQueue.empty() && !animationQueue.front().first)
        animationQueue.pop_front();  // a cell destroyed on the way
    if (!animationQueue.empty()) {
        auto& [cell, target] = animationQueue.front();
        // Clamped so that the fraction ends at 1: 0.05 of a 0.2 duration evaluates the curve at
        // 0.25. A zero duration lands one cell per frame.
        mCurrentDuration = std::min(mCurrentDuration + Engine::Time::deltaTime(), lerpDuration);
        float a = curve.Evaluate(lerpDuration > 0 ? mCurrentDuration / lerpDuration : 1.f);
        cell->set_localPosition(originPosition + (target - originPosition) * a);
        if (mCurrentDuration >= lerpDuration) {
            animationQueue.pop_front();
            mCurrentDuration = 0;
        }
    }
    if (animationQueue.empty()) {
        runningAnimation = false;
        SetScrollEnabled(true);
    }
}

}  // namespace Kiv
