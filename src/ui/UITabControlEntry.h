#pragma once
// One tab of a tab control: the object holding its button, toggle or UIButton (on itself or
// below it) and the panel shown for it.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kiv {

struct UITabControlEntry {
    UITabControlEntry() = default;
    UITabControlEntry(Engine::GameObject* tab, Engine::GameObject* panel)
        : Tab(tab), Panel(panel) {}

    Engine::WeakRef<Engine::GameObject> Tab;
    Engine::WeakRef<Engine::GameObject> Panel;
};

}  // namespace Kiv
