/*
 * Gives an object a drag-start listener on demand: Get finds or adds the component, and its
 * pointer event is passed to the stored callback.
 */
#include "ui/BeginDragHandler.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
// The comma expression registers the type during static initialisation; the once flag lets other
// callers repeat it without a second registration.
const bool g_registered = (BeginDragHandler::RegisterType(), true);
}

void BeginDragHandler::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<BeginDragHandler, Engine::Behaviour>(
            "Kiv.BeginDragHandler");
    });
}

// Repeated calls return the same component. The object owns it, so the raw pointer is valid only
// while the component lives.
BeginDragHandler* BeginDragHandler::Get(Engine::GameObject* go) {
    (void)g_registered;
    if (!go) return nullptr;
    auto h = go->GetComponent<BeginDragHandler>();
    if (!h) h = go->AddComponent<BeginDragHandler>();
    return h.get();
}

void BeginDragHandler::OnBeginDrag(Engine::PointerEventData& e) {
    // A copy: the callback may replace itself.
    if (auto cb = onBeginDrag) cb(&e);
}

}  // namespace Kiv
