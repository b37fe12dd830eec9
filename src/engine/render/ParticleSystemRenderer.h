#pragma once
// Draws the particles of its object's ParticleSystem with its materials.
#include <string>

#include "engine/render/Renderer.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.ParticleSystemRenderer"; }
};

}  // namespace Engine
