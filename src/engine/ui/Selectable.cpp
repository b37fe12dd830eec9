/*
 * Derives how a control looks from the pointer and its interactable flag. The pointer handlers and
 * set_interactable each change a flag and then call Refresh, which works the state out afresh and
 * passes it to DoStateTransition.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

void Selectable::set_interactable(bool v) {
    _interactable = v;
    Refresh();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::InteractableOf(gameObject());
}

SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a disabled control shows Disabled even while pressed. The flags
    // are kept meanwhile, so it can return straight to Highlighted.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state) {
    // Only ColorTint acts here; the other transitions leave the graphic untouched.
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    switch (state) {
        case SelectionState::Normal:
        case SelectionState::Selected:
            g->set_color(normalColor);
            break;
        case SelectionState::Highlighted:
            g->set_color(highlightedColor);
            break;
        case SelectionState::Pressed:
            g->set_color(pressedColor);
            break;
        case SelectionState::Disabled:
            g->set_color(disabledColor);
            break;
    }
}

void Selectable::OnDisable() {
    // Cleared so that the Refresh in OnEnable doesn't bring back an old press or hover.
    _pressed = _hovered = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pressed = true;
    Refresh();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pressed = false;
    Refresh();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    Refresh();
}
void Selectable::OnPointerExit(PointerEventData&) {
    _hovered = false;
    Refresh();
}

}  // namespace Engine
