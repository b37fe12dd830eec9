/*
 * Lowers the rendering resolution on large screens whenever the application gains focus. The first
 * focus derives a size from the screen and stores it in the two fields; later ones reuse the
 * stored size and only toggle its width.
 */
#include "ui/DesignContentScale.h"

#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (DesignContentScale::RegisterType(), true);
constexpr int kDesignWidth = 1280, kDesignHeight = 720;
}  // namespace

void DesignContentScale::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<DesignContentScale, Engine::Behaviour>("Kiv.DesignContentScale")
            .Field("scaleWidth", &DesignContentScale::scaleWidth)
            .Field("scaleHeight", &DesignContentScale::scaleHeight);
    });
}

void DesignContentScale::OnApplicationFocus(bool focus) {
    (void)g_registered;
    if (!focus) return;
    // A height without a width is left alone, neither computed nor applied.
    if (scaleWidth == 0 && scaleHeight != 0) return;
    if (scaleWidth == 0 && scaleHeight == 0) {
        auto device = Engine::Screen::currentResolution();
        if (device.width <= 0 || device.height <= 0) return;
        // Exact in integers, so 2048 x 1536 gives 960 and not 959.99.
        long long w = device.width, h = device.height;
        long long width = kDesignWidth, height = kDesignHeight;
        // A screen wider than the design keeps height 720: 2400 x 1080 gives 720 * 2400 / 1080 =
        // 1600. A taller one keeps width 1280.
        if (kDesignWidth * h < w * kDesignHeight) width = kDesignHeight * w / h;
        if (kDesignWidth * h > w * kDesignHeight) height = kDesignWidth * h / w;
        // Screens no wider than the result keep their resolution. The fields stay 0, so the next
        // focus measures again.
        if (width >= device.width) return;
        scaleWidth = int(width);
        scaleHeight = int(height);
    }
    if (scaleWidth <= 0 || scaleHeight <= 0) return;
    // 1280 becomes 1281, and 1280 again at the next focus.
    scaleWidth ^= 1;
    Engine::Screen::SetResolution(scaleWidth, scaleHeight, true);
}

}  // namespace Kiv
