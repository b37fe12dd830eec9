#pragma once
// One piece of geometry handed to a navigation-mesh build: a mesh (or a primitive of `size`)
// placed in the world by `transform` and marked with the area type `area`.
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class NavMeshBuildSourceShape { Mesh = 0, Box = 1, Sphere = 2, Capsule = 3 };

struct NavMeshBuildSource {
    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Mesh;
    Vector3 size;                          // primitives only
    std::shared_ptr<Object> sourceObject;  // the Mesh of a mesh source
    Matrix4x4 transform;                   // local to world
    int32_t area = 0;
};

}  // namespace Engine
