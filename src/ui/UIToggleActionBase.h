#pragma once
// Something a toggle's manager tells when the toggle turns on or off.
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class UIToggleActionBase : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIToggleActionBase"; }

    virtual void OnToggleOn() {}
    virtual void OnToggleOff() {}
};

}  // namespace Kiv
