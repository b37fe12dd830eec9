#pragma once
// One plain drag start callback on an object, for code that wants no more than that.
#include <string>

#include "engine/ui/EventHandlers.h"
#include "ui/DragCallbackHandler.h"

namespace Kiv {

class BeginDragHandler : public DragCallbackHandler<BeginDragHandler>,
                         public Engine::IBeginDragHandler {
public:
    std::string TypeName() const override { return "Kiv.BeginDragHandler"; }

    DragCallback onBeginDrag;

    void OnBeginDrag(Engine::PointerEventData& e) override { Call(onBeginDrag, e); }
    // Drops the callback.
    void Destroy() { onBeginDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
