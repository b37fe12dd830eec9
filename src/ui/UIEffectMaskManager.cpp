/*
 * Walks the renderers once at Start and adds a UIEffectMask to each object that lacks one, then
 * disables itself. Each mask does its own material and clip setup, so no reference is kept here. A
 * renderer created after Start gets no mask from this pass.
 */
#include "ui/UIEffectMaskManager.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "ui/UIEffectMask.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectMaskManager::RegisterType(), true);
}  // namespace

void UIEffectMaskManager::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The mask type is registered first because Start adds it by type.
        UIEffectMask::RegisterType();
        Engine::TypeRegistry::Get().Register<UIEffectMaskManager, Engine::Behaviour>(
            "Kiv.UIEffectMaskManager");
    });
}

void UIEffectMaskManager::Start() {
    (void)g_registered;
    // A second renderer on an object finds the mask the first one added.
    for (auto& r : gameObject()->GetComponentsInChildren<Engine::Renderer>(true)) {
        Engine::GameObject* go = r->gameObject();
        if (!go->GetComponent<UIEffectMask>()) go->AddComponent<UIEffectMask>();
    }
    set_enabled(false);
}

}  // namespace Kiv
