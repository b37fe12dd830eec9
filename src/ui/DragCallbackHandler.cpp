/*
 * Registers the three drag handler types with the type registry during static initialization. Each
 * RegisterType can be called again at no cost, which DragCallbackHandler::Get relies on, since it
 * calls it before every lookup.
 */
#include "ui/DragCallbackHandler.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "ui/BeginDragHandler.h"
#include "ui/DragHandler.h"
#include "ui/EndDragHandler.h"

namespace Kiv {

namespace {

// The caller passes in its own flag, so each handler type is registered once, independently of the
// other two.
template <class T>
void RegisterOnce(std::once_flag& once, const char* name) {
    std::call_once(once,
                   [name] { Engine::TypeRegistry::Get().Register<T, Engine::Behaviour>(name); });
}

// Known by name from start-up, before any Get.
const bool g_registered = (BeginDragHandler::RegisterType(), DragHandler::RegisterType(),
                           EndDragHandler::RegisterType(), true);

}  // namespace

void BeginDragHandler::RegisterType() {
    static std::once_flag once;
    RegisterOnce<BeginDragHandler>(once, "Kiv.BeginDragHandler");
}

void DragHandler::RegisterType() {
    static std::once_flag once;
    RegisterOnce<DragHandler>(once, "Kiv.DragHandler");
}

void EndDragHandler::RegisterType() {
    (void)g_registered;
    static std::once_flag once;
    RegisterOnce<EndDragHandler>(once, "Kiv.EndDragHandler");
}

}  // namespace Kiv
