/*
 * Registers the marker type by name; the static flag makes repeated calls do nothing.
 */
#include "util/UnBindInEditor.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void UnBindInEditor::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get().Register<UnBindInEditor, Engine::Behaviour>("Kiv.UnBindInEditor");
}

}  // namespace Kiv
