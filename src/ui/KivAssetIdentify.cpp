/*
 * Registers the marker component by name while static objects are initialised; call_once makes a
 * repeated RegisterType call, such as KivRichText's, do nothing.
 */
#include "ui/KivAssetIdentify.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (KivAssetIdentify::RegisterType(), true);
}  // namespace

void KivAssetIdentify::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<KivAssetIdentify, Engine::Component>(
            "Kiv.KivAssetIdentify");
    });
}

}  // namespace Kiv
