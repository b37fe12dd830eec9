/*
 * Offsets a canvas from the nearest suitable canvas above it. Awake saves the canvas's own order
 * in mySort before Start overwrites that order, so the two must run in this sequence. When
 * isUpdate is set, Start gathers canvases on active objects from this one upwards and uses the
 * first that qualifies.
 */
#include "ui/UIEffectLayerUpdate.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectLayerUpdate::RegisterType(), true);
}  // namespace

void UIEffectLayerUpdate::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEffectLayerUpdate, Engine::Behaviour>("Kiv.UIEffectLayerUpdate")
            .Field("isUpdate", &UIEffectLayerUpdate::isUpdate);
    });
}

void UIEffectLayerUpdate::Awake() {
    (void)g_registered;
    auto canvas = GetComponent<Engine::Canvas>();
    myCanvas = Engine::WeakRef<Engine::Canvas>(canvas);
    mySort = canvas ? canvas->sortingOrder() : 0;
}

void UIEffectLayerUpdate::Start() {
    if (!isUpdate) return;
    canvasList.clear();
    for (Engine::Transform* t = transform(); t; t = t->parent()) {
        Engine::GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->GetComponents<Engine::Canvas>()) canvasList.emplace_back(c);
    }
    Engine::Canvas* own = myCanvas.get();
    if (!own) return;
    const std::string& name = gameObject()->name();
    // The walk began at this object, so its own canvas may come first; the name test passes over
    // it and over any canvas on a namesake object. With order 10 above and mySort 2, the result is
    // 12.
    for (auto& ref : canvasList) {
        Engine::Canvas* c = ref.get();
        if (!c || c->gameObject()->name() == name) continue;
        own->set_overrideSorting(true);
        own->set_sortingOrder(c->sortingOrder() + mySort);
        return;
    }
}

}  // namespace Kiv
