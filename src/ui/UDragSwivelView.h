#pragma once
// Put on a carousel item: drags on the item turn its carousel, even when the carousel's own
// drag is switched off.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace UIWidget {

class SwivelScrollView;

class UDragSwivelView : public Engine::Behaviour,
                        public Engine::IBeginDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
public:
    std::string TypeName() const override { return "UIWidget.UDragSwivelView"; }

    Engine::WeakRef<SwivelScrollView> swivelScrollView;

    void SetScrollView(SwivelScrollView* view);
    void OnBeginDrag(Engine::PointerEventData&) override {}
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

    static void RegisterType();
};

}  // namespace UIWidget
