#pragma once
// Tests of boxes and spheres against what a camera sees (its six frustum planes).
#include <array>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Camera;

// A plane with a unit normal: points p with Dot(normal, p) + distance >= 0 are on its inner
// side.
struct Plane {
    Vector3 normal;
    float distance = 0;
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
};

class GeometryUtility {
public:
    // Left, right, bottom, top, near, far; the normals point into the frustum.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    static bool TestPlanesSphere(const std::array<Plane, 6>& planes, const Vector3& center,
                                 float radius);
};

}  // namespace Engine
