/*
 * Keeps the list of enabled obstacles, which NavMesh::IsWalkable walks, and tests points against
 * their outlines. OnEnable and OnDisable maintain the list, which holds plain pointers and owns
 * nothing.
 */
#include "engine/physics/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {

std::vector<NavMeshObstacle*>& Registry() {
    // Never freed, so the list still exists if an obstacle is disabled during static destruction.
    static auto* list = new std::vector<NavMeshObstacle*>();
    return *list;
}

const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<NavMeshObstacle, Behaviour>("Engine.NavMeshObstacle")
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("carving", &NavMeshObstacle::carving);
    return true;
}();

}  // namespace

const std::vector<NavMeshObstacle*>& NavMeshObstacle::activeObstacles() {
    return Registry();
}

void NavMeshObstacle::OnEnable() {
    Registry().push_back(this);
}

void NavMeshObstacle::OnDisable() {
    std::erase(Registry(), this);
}

bool NavMeshObstacle::Covers(const Vector3& worldPoint) const {
    Transform* t = transform();
    if (!t) return false;
    Vector3 s = t->lossyScale();
    // A scale of zero in x or z cannot be inverted and leaves no outline to cover.
    if (s.x == 0 || s.z == 0) return false;
    // The height is ignored: the mesh is seen from above.
    Vector3 p = t->InverseTransformPoint(Vector3(worldPoint.x, t->position().y, worldPoint.z));
    const float dx = p.x - center.x;
    const float dz = p.z - center.z;
    if (shape == NavMeshObstacleShape::Box)
        return std::fabs(dx) < std::fabs(size.x) * 0.5f && std::fabs(dz) < std::fabs(size.z) * 0.5f;
    // With size.x = 2 the radius is 1, so a local offset of (0.6, 0.8) lies on the edge and is not
    // covered.
    const float r = std::fabs(size.x) * 0.5f;
    return dx * dx + dz * dz < r * r;
}

}  // namespace Engine
