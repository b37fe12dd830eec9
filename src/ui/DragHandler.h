#pragma once
// One plain drag step callback on an object, for code that wants no more than that.
#include <string>

#include "engine/ui/EventHandlers.h"
#include "ui/DragCallbackHandler.h"

namespace Kiv {

class DragHandler : public DragCallbackHandler<DragHandler>, public Engine::IDragHandler {
public:
    std::string TypeName() const override { return "Kiv.DragHandler"; }

    DragCallback onDrag;

    void OnDrag(Engine::PointerEventData& e) override { Call(onDrag, e); }
    // Drops the callback.
    void Destroy() { onDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
