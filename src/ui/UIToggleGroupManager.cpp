/*
 * Prepares a group of toggles in one pass at Start. For each toggle found at or below this object
 * it makes sure a manager exists, then adds the actions that drive sprites and text colours, and
 * last flips the first toggle so those actions run once. The flip has to follow the wiring,
 * because a manager looks up its actions at the moment the toggle changes.
 */
#include "ui/UIToggleGroupManager.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UISpriteChange.h"
#include "ui/UITextColorChange.h"
#include "ui/UIToggleManager.h"
#include "ui/UIToggleSpriteChange.h"
#include "ui/UIToggleTextColorChange.h"

namespace Kiv {

namespace {
const bool g_registered = (UIToggleGroupManager::RegisterType(), true);

// Adds Action beside every active graphic G below go that has a Change and no Action yet.
template <class G, class Change, class Action>
void Follow(Engine::GameObject& go) {
    for (auto& graphic : go.GetComponentsInChildren<G>()) {
        Engine::GameObject* owner = graphic->gameObject();
        // The Action test keeps one per object, even when nested toggles make the same graphic
        // turn up twice.
        if (owner && owner->template GetComponent<Change>() &&
            !owner->template GetComponent<Action>())
            owner->template AddComponent<Action>();
    }
}
}  // namespace

void UIToggleGroupManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIToggleGroupManager, Engine::Behaviour>("Kiv.UIToggleGroupManager")
            .Field("isAddSpriteToggleChange", &UIToggleGroupManager::isAddSpriteToggleChange)
            .Field("isAddTextToggleChange", &UIToggleGroupManager::isAddTextToggleChange)
            .Field("firstToggleIsChange", &UIToggleGroupManager::firstToggleIsChange);
    });
}

void UIToggleGroupManager::Start() {
    (void)g_registered;
    if (!gameObject()) return;
    bool first = true;
    for (auto& toggle : gameObject()->GetComponentsInChildren<Engine::Toggle>()) {
        Engine::GameObject* go = toggle->gameObject();
        if (!go) continue;
        if (!go->GetComponent<UIToggleManager>()) go->AddComponent<UIToggleManager>();
        if (isAddSpriteToggleChange)
            Follow<Engine::Image, UISpriteChange, UIToggleSpriteChange>(*go);
        if (isAddTextToggleChange)
            Follow<Engine::Text, UITextColorChange, UIToggleTextColorChange>(*go);
        // A toggle that is on goes off and on again, so its actions end with OnToggleOn; one that
        // is off ends with OnToggleOff.
        if (first && firstToggleIsChange) {
            // Over and back: the visuals follow the state, which ends as it was.
            toggle->set_isOn(!toggle->isOn());
            toggle->set_isOn(!toggle->isOn());
        }
        // Toggles skipped above for want of an object don't use up the first place.
        first = false;
    }
}

}  // namespace Kiv
