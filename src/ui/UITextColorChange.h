#pragma once
// Shows a control state on a label: the text colour, the shadow and outline colours and the font
// size, each on its target where the template set one.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "ui/UISpriteState.h"

namespace Engine {
class Outline;
class Shadow;
class Text;
}  // namespace Engine

namespace Kiv {

class UITextColorChange : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UITextColorChange"; }

    Engine::Color textNormal = Engine::Color::white();
    Engine::Color textHighLighted = Engine::Color::white();
    Engine::Color textPress = Engine::Color::white();
    Engine::Color textDisable = Engine::Color::white();
    Engine::Color shadowNormal = Engine::Color::white();
    Engine::Color shadowHighLighted = Engine::Color::white();
    Engine::Color shadowPress = Engine::Color::white();
    Engine::Color shadowDisable = Engine::Color::white();
    Engine::Color outLineNormal = Engine::Color::white();
    Engine::Color outLineHighLighted = Engine::Color::white();
    Engine::Color outLinePress = Engine::Color::white();
    Engine::Color outLineDisable = Engine::Color::white();
    // No size for Disable: a disabled label keeps its size.
    int textFontSizeNormal = 26;
    int textFontSizeHighLighted = 26;
    int textFontSizePress = 26;

    // Set on the template; each may be absent.
    Engine::WeakRef<Engine::Text> _text;
    Engine::WeakRef<Engine::Shadow> _shadow;
    Engine::WeakRef<Engine::Outline> _outline;
    Engine::WeakRef<Engine::Text> _textFontSize;

    // A value outside the four changes nothing.
    void SetStatus(int state);

    static void RegisterType();
};

}  // namespace Kiv
