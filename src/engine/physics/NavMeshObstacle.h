#pragma once
// A shape that walking agents go around. While it is enabled on an active object and carving,
// it cuts its outline, seen from above, out of the navigation mesh (NavMesh::IsWalkable).
// The stand-in carves at once; the stationary settings are kept for whoever reads them.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class NavMeshObstacleShape {
    Capsule = 0,
    Box = 1,
};

class NavMeshObstacle : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.NavMeshObstacle"; }

    NavMeshObstacleShape shape = NavMeshObstacleShape::Capsule;
    // Local space: a box of `size` around `center`, or an upright capsule of radius size.x / 2.
    Vector3 center;
    Vector3 size{1, 1, 1};
    bool carving = false;
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    // True when the point, seen from above, lies inside the outline (edges excluded).
    bool Covers(const Vector3& worldPoint) const;
    // Enabled obstacles on active objects, in the order they were enabled.
    static const std::vector<NavMeshObstacle*>& activeObstacles();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
