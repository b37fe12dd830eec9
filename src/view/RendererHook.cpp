#include "view/RendererHook.h"

#include "view/CharacterLighting.h"

namespace Kiv {

void RendererHook::set_characterLighting(CharacterLighting* rig) {
    _characterLighting = Engine::WeakRef<CharacterLighting>(rig);
}

}  // namespace Kiv
