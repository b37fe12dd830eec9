/*
 * Gives an object a single replaceable click callback. Get reuses the handler already on the
 * object or adds one, so callers asking for the same object share one onPointerClick, and
 * assigning it replaces the earlier callback.
 */
#include "ui/PointerClickHandler.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
// The comma expression runs the registration while the flag is being initialized.
const bool g_registered = (PointerClickHandler::RegisterType(), true);
}

void PointerClickHandler::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<PointerClickHandler, Engine::Behaviour>(
            "Kiv.PointerClickHandler");
    });
}

PointerClickHandler* PointerClickHandler::Get(Engine::GameObject* go) {
    (void)g_registered;
    if (!go) return nullptr;
    auto h = go->GetComponent<PointerClickHandler>();
    if (!h) h = go->AddComponent<PointerClickHandler>();
    return h.get();
}

void PointerClickHandler::OnPointerClick(Engine::PointerEventData& e) {
    // A copy: the callback may replace itself.
    if (auto cb = onPointerClick) cb(&e);
}

}  // namespace Kiv
