/*
 * Registers the two empty behaviour types with the engine's type registry, once however often the
 * function is called.
 */
#include "effects/AuthoringComponents.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void RegisterAuthoringComponents() {
    static const bool done = [] {
        auto& reg = Engine::TypeRegistry::Get();
        reg.Register<EditParticleSystem, Engine::Behaviour>("Kiv.EditParticleSystem");
        reg.Register<EditorPlayEffectManager, Engine::Behaviour>("Kiv.EditorPlayEffectManager");
        return true;
    }();
    (void)done;
}

}  // namespace Kiv
