#pragma once
// Shows the HighLighted text state of its object's text colour change while the toggle is on,
// Normal off.
#include <string>

#include "engine/core/Object.h"
#include "ui/UIToggleActionBase.h"

namespace Kiv {

class UITextColorChange;

class UIToggleTextColorChange : public UIToggleActionBase {
public:
    std::string TypeName() const override { return "Kiv.UIToggleTextColorChange"; }

    void OnToggleOn() override;
    void OnToggleOff() override;

protected:
    void Awake() override;

private:
    Engine::WeakRef<UITextColorChange> _change;
};

}  // namespace Kiv
