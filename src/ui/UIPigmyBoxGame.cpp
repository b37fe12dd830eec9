/*
 * Registers the component with the type registry at load time and forwards the named message
 * "OnAnimatorFinished" to the onFinished handler.
 */
#include "ui/UIPigmyBoxGame.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIPigmyBoxGame::RegisterType(), true);
}

void UIPigmyBoxGame::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIPigmyBoxGame, Engine::Behaviour>("Kiv.UIPigmyBoxGame")
            .Message("OnAnimatorFinished", &UIPigmyBoxGame::OnAnimatorFinished);
    });
}

void UIPigmyBoxGame::OnAnimatorFinished() {
    (void)g_registered;
    // The handler runs from a copy, so it may clear or replace onFinished while running.
    if (auto cb = onFinished) cb({});
}

}  // namespace Kiv
