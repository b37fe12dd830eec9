/*
 * Finds the sprite swap beside it once in Awake and maps on and off to its states; with none
 * there, toggling does nothing.
 */
#include "ui/UIToggleSpriteChange.h"

#include "ui/UISpriteChange.h"

namespace Kiv {

void UIToggleSpriteChange::Awake() {
    _change = Engine::WeakRef<UISpriteChange>(GetComponent<UISpriteChange>());
}

void UIToggleSpriteChange::OnToggleOn() {
    if (auto* c = _change.get()) c->SetSprite(static_cast<int>(UISpriteState::HighLighted));
}

void UIToggleSpriteChange::OnToggleOff() {
    if (auto* c = _change.get()) c->SetSprite(static_cast<int>(UISpriteState::Normal));
}

}  // namespace Kiv
