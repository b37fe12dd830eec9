/*
 * The pre-render callback saves the global fog switch before overwriting it and the post-render
 * callback restores that copy, so the two have to run as a pair.
 */
#include "view/FogController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSettings.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<FogController, Engine::Behaviour>("Kiv.FogController")
        .Field("isEnable", &FogController::isEnable);
    return true;
}();
}  // namespace

void FogController::OnPreRender() {
    fogState = Engine::RenderSettings::fog;
    Engine::RenderSettings::fog = isEnable;
}

void FogController::OnPostRender() {
    Engine::RenderSettings::fog = fogState;
}

}  // namespace Kiv
