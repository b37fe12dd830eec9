/*
 * Plays a roll by stepping frameIndex through the roll sprites in a coroutine, one step per frame.
 * The requested face is written into the last roll slot beforehand, so the animation ends on it
 * without a special case. SetDiceSprite skips the roll and sets the renderers directly.
 */
#include "ui/diceAnimation.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (diceAnimation::RegisterType(), true);
}

void diceAnimation::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using D = diceAnimation;
        Engine::TypeRegistry::Get()
            .Register<D, Engine::Behaviour>("Kiv.diceAnimation")
            .Field("animRenderer", &D::animRenderer)
            .Field("animShaderRenderer", &D::animShaderRenderer)
            .Field("SpriteShader", &D::SpriteShader);
    });
}

void diceAnimation::CheckFace(int count) const {
    // Testing for values below 1 first keeps a negative count from reaching the unsigned cast.
    if (count < 1 || size_t(count) > SpriteArrayCount.size())
        throw std::out_of_range("diceAnimation: face " + std::to_string(count) + " of " +
                                std::to_string(SpriteArrayCount.size()));
}

void diceAnimation::PlayAnmationByCount(int count) {
    (void)g_registered;
    CheckFace(count);
    if (SpriteArray.empty()) throw std::out_of_range("diceAnimation: no roll sprites");
    // One before the first frame, because the routine increments before it shows.
    frameIndex = -1;
    // Overwrites the slot for good; the next roll replaces it again with its own face.
    SpriteArray.back() = SpriteArrayCount[size_t(count - 1)];
    if (!SpriteArray1.empty()) SpriteArray1.back() = SpriteShader;
    StartCoroutine(playAnimationForward());
}

void diceAnimation::SetDiceSprite(int count) {
    CheckFace(count);
    if (auto* r = animRenderer.get()) r->sprite = SpriteArrayCount[size_t(count - 1)];
    if (auto* r = animShaderRenderer.get()) r->sprite = SpriteShader;
}

void diceAnimation::ShowFrame() {
    size_t i = size_t(frameIndex);
    if (auto* r = animRenderer.get(); r && i < SpriteArray.size()) r->sprite = SpriteArray[i];
    if (auto* r = animShaderRenderer.get(); r && i < SpriteArray1.size())
        r->sprite = SpriteArray1[i];
}

Engine::Routine diceAnimation::playAnimationForward() {
    for (;;) {
        ++frameIndex;
        ShowFrame();
        co_await Engine::EndOfFrame{};
        // With three sprites the routine shows 0, 1 and 2, waits for the end of that frame and
        // stops, as 2 >= 3 - 1.
        if (frameIndex >= int(SpriteArray.size()) - 1) co_return;
    }
}

}  // namespace Kiv
