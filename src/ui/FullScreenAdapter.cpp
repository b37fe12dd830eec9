/*
 * Switches the variants of every adapter item on or off once, in Start, from two tests of the
 * screen.
 */
#include "ui/FullScreenAdapter.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "util/Util.h"

namespace Kiv {

namespace {
const bool g_registered = (FullScreenAdapter::RegisterType(), true);
}

void FullScreenAdapter::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<FullScreenAdapter, Engine::Behaviour>(
            "Kiv.FullScreenAdapter");
    });
}

void FullScreenAdapter::Start() {
    (void)g_registered;
    bool wide = Util::IsWidthResolution();
    bool notched = Util::IsIphoneX();
    for (const auto& item : adapters) {
        // A wide screen without a notch shows full, and a wide one with a notch shows iphoneX,
        // which is why full also requires no notch. Empty slots are skipped.
        if (auto* go = item.normal.get()) go->SetActive(!wide);
        if (auto* go = item.iphoneX.get()) go->SetActive(notched);
        if (auto* go = item.full.get()) go->SetActive(wide && !notched);
    }
}

}  // namespace Kiv
