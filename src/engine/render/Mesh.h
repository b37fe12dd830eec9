#pragma once
// Geometry: vertices, one triangle list per sub-mesh, and the bind poses of a skinned mesh.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Mesh : public Object {
public:
    std::string TypeName() const override { return "Engine.Mesh"; }

    std::vector<Vector3> vertices;
    std::vector<std::vector<int>> subMeshes;  // triangle indices into vertices
    std::vector<Matrix4x4> bindposes;

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
};

}  // namespace Engine
