#pragma once
// Tints the image of its own object with one of four colours, by control state.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "ui/UISpriteState.h"

namespace Engine {
class Image;
}

namespace Kiv {

class UISpriteColorChange : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UISpriteColorChange"; }

    Engine::Color NormalColor = Engine::Color::white();
    Engine::Color HighLightedColor = Engine::Color::white();
    Engine::Color PressColor = Engine::Color::white();
    Engine::Color DisableColor = Engine::Color::white();

    // A value outside the four leaves the image as it is.
    void SetStatus(int state);

    static void RegisterType();

private:
    Engine::WeakRef<Engine::Image> _image;
};

}  // namespace Kiv
