#pragma once
// A date picker's frame: it only reserves the slots of its buttons.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

class ScrollingCalendar : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ScrollingCalendar"; }

    static constexpr int kButtonSlots = 50;

    Engine::WeakRef<Engine::RectTransform> content;
    Engine::WeakRef<Engine::GameObject> buttonTemplate;
    std::vector<Engine::WeakRef<Engine::GameObject>> Buttons;
    Engine::WeakRef<Engine::RectTransform> center;
    Engine::WeakRef<Engine::Behaviour> scroller;  // the horizontal snapping scroller
    int set = 0;

    void Init() { Buttons.assign(kButtonSlots, {}); }

    static void RegisterType();
};

}  // namespace Kiv
