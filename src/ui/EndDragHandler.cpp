/*
 * Registers EndDragHandler by name during static initialization, finds or adds the handler on an
 * object, and passes the end of a drag to the stored callback.
 */
#include "ui/EndDragHandler.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (EndDragHandler::RegisterType(), true);
}

void EndDragHandler::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<EndDragHandler, Engine::Behaviour>(
            "Kiv.EndDragHandler");
    });
}

EndDragHandler* EndDragHandler::Get(Engine::GameObject* go) {
    (void)g_registered;
    // A null object gives null, so callers must check before setting a callback.
    if (!go) return nullptr;
    auto h = go->GetComponent<EndDragHandler>();
    if (!h) h = go->AddComponent<EndDragHandler>();
    return h.get();
}

void EndDragHandler::OnEndDrag(Engine::PointerEventData& e) {
    // A copy: the callback may replace itself.
    if (auto cb = onEndDrag) cb(&e);
}

}  // namespace Kiv
