/*
 * Registers DragHandler by name during static initialization, finds or adds the handler on an
 * object, and passes drag steps to the stored callback.
 */
#include "ui/DragHandler.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (DragHandler::RegisterType(), true);
}

void DragHandler::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<DragHandler, Engine::Behaviour>("Kiv.DragHandler");
    });
}

DragHandler* DragHandler::Get(Engine::GameObject* go) {
    (void)g_registered;
    if (!go) return nullptr;
    // Reusing an existing component keeps one handler, and so one callback, per object.
    auto h = go->GetComponent<DragHandler>();
    if (!h) h = go->AddComponent<DragHandler>();
    return h.get();
}

void DragHandler::OnDrag(Engine::PointerEventData& e) {
    // A copy: the callback may replace itself.
    if (auto cb = onDrag) cb(&e);
}

}  // namespace Kiv
