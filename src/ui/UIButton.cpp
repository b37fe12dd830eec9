/*
 * Layers a size change on the engine button: the base handles each state change first, then the
 * object's local scale is set for the new state.
 */
#include "ui/UIButton.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIButton::RegisterType(), true);
}

void UIButton::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reg = Engine::TypeRegistry::Get();
        // The engine types are registered only if absent, base before derived, so each parent name
        // exists when its child is added.
        if (!reg.Find("Engine.Selectable"))
            reg.Register<Engine::Selectable, Engine::Behaviour>("Engine.Selectable");
        if (!reg.Find("Engine.Button"))
            reg.Register<Engine::Button, Engine::Selectable>("Engine.Button");
        reg.Register<UIButton, Engine::Button>("Kiv.UIButton");
    });
}

void UIButton::Awake() {
    (void)g_registered;
    Engine::Button::Awake();
    transition = Transition::None;
}

void UIButton::DoStateTransition(Engine::SelectionState state) {
    Engine::Button::DoStateTransition(state);
    // Every state but Pressed sets the scale to 1, so an object laid out at another scale loses it
    // at the next state change.
    if (auto* t = transform())
        t->set_localScale(state == Engine::SelectionState::Pressed ? btnScale
                                                                   : Engine::Vector3{1, 1, 1});
}

}  // namespace Kiv
