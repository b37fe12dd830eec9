#pragma once
// Draws the mesh of its object's MeshFilter with its materials.
#include <string>

#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.MeshRenderer"; }
};

}  // namespace Engine
