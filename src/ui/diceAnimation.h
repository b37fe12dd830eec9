#pragma once
// A die that rolls through its frames, one sprite per frame, and stops on a face.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"

namespace Kiv {

class diceAnimation : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.diceAnimation"; }

    Engine::WeakRef<Engine::SpriteRenderer> animRenderer;
    Engine::WeakRef<Engine::SpriteRenderer> animShaderRenderer;
    // The roll (both of one length); its last frames become the face asked for.
    std::vector<std::shared_ptr<Engine::Sprite>> SpriteArray;
    std::vector<std::shared_ptr<Engine::Sprite>> SpriteArray1;
    // The faces 1 to n.
    std::vector<std::shared_ptr<Engine::Sprite>> SpriteArrayCount;
    std::shared_ptr<Engine::Sprite> SpriteShader;
    int frameIndex = 0;

    // Rolls and stops on face `count` (1..faces; otherwise std::out_of_range).
    void PlayAnmationByCount(int count);
    // Shows face `count` at once (same range).
    void SetDiceSprite(int count);

    static void RegisterType();

private:
    void CheckFace(int count) const;
    void ShowFrame();
    Engine::Routine playAnimationForward();
};

}  // namespace Kiv
