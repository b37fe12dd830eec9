#pragma once
// Keeps a text's canvas-renderer alpha at its colour's alpha, so text coloured by inline colour
// tags fades with the text's own alpha.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

namespace Kiv {

class UIFadeTagColor : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIFadeTagColor"; }

    // Found on this object when not set.
    Engine::WeakRef<Engine::Text> _text;

    static void RegisterType();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float _alpha = -1;
};

}  // namespace Kiv
