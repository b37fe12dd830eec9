#pragma once
// Tells every toggle action on its object and below when the toggle of its object changes.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class Toggle;
}

namespace Kiv {

class UIToggleManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIToggleManager"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnValueChanged(bool isOn);

    Engine::WeakRef<Engine::Toggle> _toggle;
    int _listener = 0;
};

}  // namespace Kiv
