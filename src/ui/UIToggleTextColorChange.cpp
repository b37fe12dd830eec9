/*
 * Finds the text colour change beside it once in Awake and maps on and off to its states; with
 * none there, toggling does nothing.
 */
#include "ui/UIToggleTextColorChange.h"

#include "ui/UITextColorChange.h"

namespace Kiv {

void UIToggleTextColorChange::Awake() {
    _change = Engine::WeakRef<UITextColorChange>(GetComponent<UITextColorChange>());
}

void UIToggleTextColorChange::OnToggleOn() {
    if (auto* c = _change.get()) c->SetStatus(static_cast<int>(UISpriteState::HighLighted));
}

void UIToggleTextColorChange::OnToggleOff() {
    if (auto* c = _change.get()) c->SetStatus(static_cast<int>(UISpriteState::Normal));
}

}  // namespace Kiv
