/*
 * Compares the screen's aspect ratio with that of the 1280 by 720 design once, tells the scaler
 * which side to match, and destroys itself whether or not a scaler was found.
 */
#include "ui/UICanvasMatching.h"

#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UICanvasMatching::RegisterType(), true);
// The design size of the UI (the reference resolution of the client's constants).
constexpr float kDesignWidth = 1280, kDesignHeight = 720;
}  // namespace

void UICanvasMatching::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UICanvasMatching, Engine::Behaviour>("Kiv.UICanvasMatching")
            .Field("designRatio", &UICanvasMatching::designRatio);
    });
}

void UICanvasMatching::Start() {
    (void)g_registered;
    designRatio = kDesignWidth / kDesignHeight;
    _canvasScaler = GetComponent<Engine::CanvasScaler>();
    if (auto* scaler = _canvasScaler.get()) {
        float ratio = float(Engine::Screen::width()) / float(Engine::Screen::height());
        // A 1024 by 768 screen gives 1.33, below 1.78, so 0 matches the width; 1920 by 1080 equals
        // the design and, like wider screens, gets 1.
        scaler->matchWidthOrHeight = ratio < designRatio ? 0.f : 1.f;
        scaler->Apply();
    } else {
        Debugger::LogWarning("UICanvasMatching {0}: no CanvasScaler",
                             gameObject() ? gameObject()->name() : std::string());
    }
    Engine::Destroy(this);
}

}  // namespace Kiv
