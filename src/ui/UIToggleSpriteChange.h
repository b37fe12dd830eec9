#pragma once
// Shows the HighLighted sprite of its object's sprite swap while the toggle is on, Normal off.
#include <string>

#include "engine/core/Object.h"
#include "ui/UIToggleActionBase.h"

namespace Kiv {

class UISpriteChange;

class UIToggleSpriteChange : public UIToggleActionBase {
public:
    std::string TypeName() const override { return "Kiv.UIToggleSpriteChange"; }

    void OnToggleOn() override;
    void OnToggleOff() override;

protected:
    void Awake() override;

private:
    Engine::WeakRef<UISpriteChange> _change;
};

}  // namespace Kiv
