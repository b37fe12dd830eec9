#pragma once
// Geometry: vertices, one triangle list per sub-mesh, and the bind poses of a skinned mesh.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Mesh : public Object {
public:
    std::string TypeName() const override { return "Engine.Mesh"; }

    std::vector<Vector3> vertices;
    std::vector<std::vector<int>> subMeshes;  // triangle indices into vertices
    std::vector<Matrix4x4> bindposes;
    std::vector<Vector2> uv;    // first UV channel, one per vertex
    std::vector<Color> colors;  // one per vertex, or none

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }

    // Drops every vertex, UV, colour, triangle and bind pose; the name stays.
    void Clear() {
        vertices.clear();
        subMeshes.clear();
        bindposes.clear();
        uv.clear();
        colors.clear();
    }
    // One sub-mesh holding these triangles.
    void SetTriangles(std::vector<int> triangles) {
        subMeshes.clear();
        subMeshes.push_back(std::move(triangles));
    }
    // The triangles of the first sub-mesh (none when there is no sub-mesh).
    const std::vector<int>& triangles() const {
        static const std::vector<int> kNone;
        return subMeshes.empty() ? kNone : subMeshes.front();
    }
};

}  // namespace Engine
