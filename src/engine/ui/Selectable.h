#pragma once
// A control the pointer can press: interactable (and every canvas group above agreeing), with
// the states Normal, Highlighted, Pressed, Selected and Disabled. Subclasses show the state in
// DoStateTransition; the colour tint here tints the target graphic.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class Graphic;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

    std::string TypeName() const override { return "Engine.Selectable"; }

    bool interactable() const { return _interactable; }
    void set_interactable(bool v);
    bool IsInteractable() const;
    Transition transition = Transition::ColorTint;
    WeakRef<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    virtual void DoStateTransition(SelectionState state);
    void Refresh() { DoStateTransition(currentSelectionState()); }

    bool _pressed = false;
    bool _hovered = false;

private:
    bool _interactable = true;
};

}  // namespace Engine
