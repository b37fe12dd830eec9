/*
 * Finds a material and an enclosing mask in Awake, then writes the mask's rectangle into the
 * material. Later scrolling reaches ApplyClip through the scroll view's event, and OnDestroy ends
 * that subscription. A missing material or mask stops the setup before any subscription is made.
 */
#include "ui/UIEffectMask.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Graphic.h"
#include "ui/UIEffectCreator.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectMask::RegisterType(), true);
}  // namespace

void UIEffectMask::RegisterType() {
    // UIEffectMaskManager's registration also calls this, possibly before this file's own static
    // initialiser has run; the once flag keeps the type from being registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEffectMask, Engine::Behaviour>("Kiv.UIEffectMask")
            .Field("mt", &UIEffectMask::mt);
    });
}

void UIEffectMask::Awake() {
    (void)g_registered;
    Engine::GameObject* go = gameObject();
    if (auto mesh = go->GetComponent<Engine::MeshRenderer>(); mesh && mesh->sharedMaterial())
        mt = mesh->sharedMaterial();
    else if (auto ps = go->GetComponent<Engine::ParticleSystemRenderer>(); ps && ps->material())
        mt = ps->material();
    if (!mt) {
        Debugger::LogInfo(EffectRootName(*this) + " 当前没有Material？" + go->name());
        return;
    }
    Engine::Component* mask = go->GetComponentInParent<Engine::RectMask2D>().get();
    if (!mask) mask = go->GetComponentInParent<Engine::Mask>().get();
    _rectTransform = Engine::WeakRef<Engine::RectTransform>(
        mask ? Engine::RectTransform::Of(mask->gameObject()) : nullptr);
    if (!_rectTransform) {
        mt->SetFloat("_UseClipRect", 0);
        return;
    }
    // A mask outside any scroll view is clipped once.
    if (auto scroll = go->GetComponentInParent<Engine::ScrollRect>()) {
        _scroll = Engine::WeakRef<Engine::ScrollRect>(scroll);
        // The handler captures a plain this, so OnDestroy must remove it before the object is
        // gone.
        _listener = scroll->onValueChanged.AddListener([this](Engine::Vector2) { ApplyClip(); });
    }
    ApplyClip();
    // Nothing here needs a frame update; the scroll event still drives ApplyClip after this.
    set_enabled(false);
}

void UIEffectMask::ApplyClip() {
    Engine::RectTransform* rect = _rectTransform.get();
    // The mask can be destroyed before the effect; the weak reference then gives null and the
    // material keeps its last rectangle.
    if (!rect || !mt) return;
    auto corners = rect->GetWorldCorners();
    mt->SetVector("_ClipRect", {corners[0].x, corners[0].y, corners[2].x, corners[2].y});
    mt->SetFloat("_UseClipRect", 1);
}

void UIEffectMask::OnDestroy() {
    if (auto* scroll = _scroll.get()) scroll->onValueChanged.RemoveListener(_listener);
    _listener = 0;
}

}  // namespace Kiv
