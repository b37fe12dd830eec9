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

    // The pose drawn now, as plain geometry in the renderer's space: vertices, UVs, colours
    // and triangles, no bind poses. Without GPU skinning here the pose is the mesh as authored.
    // Without a mesh the result is empty.
    void BakeMesh(Mesh& mesh) const {
        mesh.Clear();
        if (!sharedMesh) return;
        mesh.vertices = sharedMesh->vertices;
        mesh.uv = sharedMesh->uv;
        mesh.colors = sharedMesh->colors;
        mesh.subMeshes = sharedMesh->subMeshes;
    }
};

}  // namespace Engine
