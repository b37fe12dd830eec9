/*
 * Registers the type once, during static initialisation, and without fields, so the registration
 * itself doesn't list the two vectors.
 */
#include "ui/UiHelper.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UiHelper::RegisterType(), true);
}  // namespace

void UiHelper::RegisterType() {
    (void)g_registered;
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UiHelper, Engine::Behaviour>("Kiv.UiHelper");
    });
}

}  // namespace Kiv
