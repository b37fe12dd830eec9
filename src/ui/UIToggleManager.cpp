/*
 * Listens to the toggle beside it from Awake until destruction and passes each change on as
 * OnToggleOn or OnToggleOff.
 */
#include "ui/UIToggleManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "ui/UIToggleActionBase.h"
#include "util/Debugger.h"

namespace Kiv {

void UIToggleManager::Awake() {
    auto toggle = GetComponent<Engine::Toggle>();
    if (!toggle) {
        Debugger::Assert(false, "UIToggleManager need Toggle Component");
        return;
    }
    _toggle = toggle;
    // The listener holds only a weak reference, so a change arriving after this component has gone
    // is ignored.
    Engine::WeakRef<UIToggleManager> self(this);
    _listener = toggle->onValueChanged.AddListener([self](bool isOn) {
        if (auto* m = self.get()) m->OnValueChanged(isOn);
    });
}

void UIToggleManager::OnDestroy() {
    if (auto* toggle = _toggle.get()) toggle->onValueChanged.RemoveListener(_listener);
}

void UIToggleManager::OnValueChanged(bool isOn) {
    if (!gameObject()) return;
    // Looked up afresh on each change, so actions added after Awake are told too.
    for (auto& action : gameObject()->GetComponentsInChildren<UIToggleActionBase>()) {
        if (isOn)
            action->OnToggleOn();
        else
            action->OnToggleOff();
    }
}

}  // namespace Kiv
