#pragma once
// Sits on each renderer object of a lit character (added by its CharacterLighting, hidden and
// never saved) and ties the renderer to the rig.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Kiv {

class CharacterLighting;

class RendererHook : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.RendererHook"; }

    CharacterLighting* characterLighting() const { return _characterLighting.get(); }
    void set_characterLighting(CharacterLighting* rig);

    bool hidden = true;  // kept out of editors and never saved

private:
    Engine::WeakRef<CharacterLighting> _characterLighting;
};

}  // namespace Kiv
