#pragma once
// A flipbook: shows its sprites in turn, framePerSecond of them a second, on the time since the
// scene was loaded.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace Kiv {

class FrameAnimator : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::WeakRef<Engine::SpriteRenderer> spriteRenderer;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;  // at least one
    int framePerSecond = 0;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
