#pragma once
// Wires the toggles below it before its first frame: each gets a toggle manager, its sprite
// swaps and text colour changes follow the toggle, and the first toggle's visuals are applied.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class UIToggleGroupManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIToggleGroupManager"; }

    bool isAddSpriteToggleChange = true;
    bool isAddTextToggleChange = true;
    bool firstToggleIsChange = true;

    static void RegisterType();

protected:
    void Start() override;
};

}  // namespace Kiv
