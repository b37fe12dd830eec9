#pragma once
// The mesh that marks the free cells of the placement grid; Lua rebuilds it on request.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Kiv {

class SceneGrid : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.SceneGrid"; }

    static constexpr const char* kMaterialPath = "Assets/Common/Materials/GridObject.mat";

    // A unit quad for every cell whose value is 0. Cells run in columns of `height` cells,
    // starting at x = -(width div 2), z = -(height div 2); only the cells the array holds
    // (and at most width x height) are read.
    void BuildMesh(const std::vector<int>& cells, int width, int height);

protected:
    void Awake() override;

private:
    Engine::WeakRef<Engine::MeshFilter> mMeshFilter;
    Engine::WeakRef<Engine::MeshRenderer> mRenderer;
};

}  // namespace Kiv
