#pragma once
// One plain drag end callback on an object, for code that wants no more than that.
#include <string>

#include "engine/ui/EventHandlers.h"
#include "ui/DragCallbackHandler.h"

namespace Kiv {

class EndDragHandler : public DragCallbackHandler<EndDragHandler>, public Engine::IEndDragHandler {
public:
    std::string TypeName() const override { return "Kiv.EndDragHandler"; }

    DragCallback onEndDrag;

    void OnEndDrag(Engine::PointerEventData& e) override { Call(onEndDrag, e); }
    // Drops the callback.
    void Destroy() { onEndDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
