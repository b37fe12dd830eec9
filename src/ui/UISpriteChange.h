#pragma once
// Shows one of four sprites on the image of its own object, by control state.
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "ui/UISpriteState.h"

namespace Engine {
class Image;
}

namespace Kiv {

class UISpriteChange : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UISpriteChange"; }

    std::shared_ptr<Engine::Sprite> NormalSprite;
    std::shared_ptr<Engine::Sprite> HighLightedSprite;
    std::shared_ptr<Engine::Sprite> PressSprite;
    std::shared_ptr<Engine::Sprite> DisableSprite;

    // A state without a sprite, or a value outside the four, leaves the image as it is.
    void SetSprite(int state);

    static void RegisterType();

private:
    Engine::WeakRef<Engine::Image> _image;
};

}  // namespace Kiv
