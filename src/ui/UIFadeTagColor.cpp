/*
 * Copies the text colour's alpha to the text's canvas renderer whenever it differs from the last
 * alpha copied. Awake finds the text if none was set, and LateUpdate does the copying, adding a
 * renderer if there is none.
 */
#include "ui/UIFadeTagColor.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"

namespace Kiv {

namespace {
const bool g_registered = (UIFadeTagColor::RegisterType(), true);
}

void UIFadeTagColor::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIFadeTagColor, Engine::Behaviour>("Kiv.UIFadeTagColor")
            .Field("_text", &UIFadeTagColor::_text);
    });
}

void UIFadeTagColor::Awake() {
    (void)g_registered;
    if (!_text) _text = Engine::WeakRef<Engine::Text>(GetComponent<Engine::Text>());
}

void UIFadeTagColor::LateUpdate() {
    auto* text = _text.get();
    if (!text || !text->gameObject()) return;
    const float a = text->color().a;
    // Compares with the last value pushed, not with the renderer's own alpha. The starting -1 lies
    // outside the 0 to 1 range, so the first pass with a text pushes.
    if (a == _alpha) return;
    auto renderer = text->gameObject()->GetComponent<Engine::CanvasRenderer>();
    if (!renderer) renderer = text->gameObject()->AddComponent<Engine::CanvasRenderer>();
    renderer->SetAlpha(a);
    _alpha = a;
}

}  // namespace Kiv
