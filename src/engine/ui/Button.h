#pragma once
// A selectable that raises onClick on a primary-button click while it is active and
// interactable.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    std::string TypeName() const override { return "Engine.Button"; }
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // A click from code (keyboard submit, tests): the same rules.
    void Press();

protected:
    void OnDestroy() override { onClick.RemoveAllListeners(); }
};

}  // namespace Engine
