#pragma once
// A renderer that draws a mesh bent by bones (transforms of the model's skeleton).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::string TypeName() const override { return "Engine.SkinnedMeshRenderer"; }

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<WeakRef<Transform>> bones;
};

}  // namespace Engine
