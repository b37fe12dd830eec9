/*
 * Keeps weak references to the graphics found under the object and writes one alpha into each that
 * is still alive, leaving its other colour channels alone. Graphics added later are missed until
 * InitAlpha runs again.
 */
#include "ui/UIAlpha.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace Kiv {

namespace {
const bool g_registered = (UIAlpha::RegisterType(), true);
}

void UIAlpha::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIAlpha, Engine::Behaviour>("Kiv.UIAlpha")
            .Field("alpha", &UIAlpha::alpha);
    });
}

void UIAlpha::InitAlpha() {
    (void)g_registered;
    _targets.clear();
    if (!gameObject()) return;
    for (auto& g : gameObject()->GetComponentsInChildren<Engine::Graphic>(true))
        _targets.emplace_back(g);
}

void UIAlpha::UpdateAlpha(float value) {
    for (auto& ref : _targets) {
        if (auto* g = ref.get()) {
            Engine::Color c = g->color();
            c.a = value;
            g->set_color(c);
        }
    }
    alpha = value;
    _lastAlpha = value;
}

// The lock holds back just this polling; a direct UpdateAlpha still applies and sets both values,
// so nothing is left to redo here.
void UIAlpha::FixedUpdate() {
    if (alpha != _lastAlpha && !_locked) UpdateAlpha(alpha);
}

}  // namespace Kiv
