#pragma once
// Holds the mesh of its object, for whatever draws or bakes it.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshFilter : public Component {
public:
    std::string TypeName() const override { return "Engine.MeshFilter"; }

    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace Engine
