/*
 * Hands the drag movement and the drag end of its own object to a carousel through a weak
 * reference, calling the carousel's virtual handlers so that a subclass such as the story pager
 * applies its own rules.
 */
#include "ui/UDragSwivelView.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEventData.h"
#include "ui/SwivelScrollView.h"

namespace UIWidget {

namespace {
const bool g_registered = (UDragSwivelView::RegisterType(), true);
}

void UDragSwivelView::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UDragSwivelView, Engine::Behaviour>(
            "UIWidget.UDragSwivelView");
    });
}

void UDragSwivelView::SetScrollView(SwivelScrollView* view) {
    (void)g_registered;
    swivelScrollView = Engine::WeakRef<SwivelScrollView>(view);
}

void UDragSwivelView::OnDrag(Engine::PointerEventData& eventData) {
    // With no carousel set or left alive, the drag is ignored.
    if (SwivelScrollView* view = swivelScrollView.get())
        view->OnDragSwivelViewMove(eventData.delta);
}

void UDragSwivelView::OnEndDrag(Engine::PointerEventData&) {
    if (SwivelScrollView* view = swivelScrollView.get()) view->OnDragSwivelViewEnd();
}

}  // namespace UIWidget
