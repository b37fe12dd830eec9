/*
 * Works out the sprite from the clock on each update instead of counting updates, so a slow update
 * skips sprites rather than slowing the flipbook, and animators with equal settings stay in step.
 */
#include "effects/FrameAnimator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

void FrameAnimator::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<FrameAnimator, Engine::Behaviour>("Kiv.FrameAnimator")
            .Field("sprites", &FrameAnimator::sprites)
            .Field("framePerSecond", &FrameAnimator::framePerSecond);
        return true;
    }();
    (void)done;
}

void FrameAnimator::Start() {
    // An object holds one sprite renderer: one already there is used.
    auto renderer = GetComponent<Engine::SpriteRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<Engine::SpriteRenderer>();
    spriteRenderer = Engine::WeakRef<Engine::SpriteRenderer>(renderer);
}

void FrameAnimator::Update() {
    Engine::SpriteRenderer* renderer = spriteRenderer.get();
    if (!renderer || sprites.empty()) return;
    const auto n = static_cast<int64_t>(sprites.size());
    const auto frame =
        static_cast<int64_t>(std::trunc(Engine::Time::timeSinceLevelLoad() * framePerSecond));
    // The double remainder keeps the index between 0 and n - 1 even when framePerSecond is
    // negative: with 4 sprites, frame 9 gives 1 and frame -1 gives (-1 + 4) % 4 = 3.
    renderer->sprite = sprites[static_cast<size_t>(((frame % n) + n) % n)];
}

}  // namespace Kiv
