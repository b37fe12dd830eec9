/*
 * Derives a camera's six frustum planes from its matrices and tests boxes and spheres against
 * them. A shape is rejected only when it lies wholly outside a single plane, so some shapes near
 * the frustum's corners pass although they are not inside.
 */
#include "engine/render/GeometryUtility.h"

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"

namespace Engine {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    const Matrix4x4 m(camera.projectionMatrix() * camera.worldToCameraMatrix());
    auto row = [&](int r) { return Vector4(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. So x + w >= 0
    // gives the left plane as row 3 plus row 0.
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(raw[i].x, raw[i].y, raw[i].z);
        const float len = n.magnitude();
        // Unit normals make distances world units, which the comparison with a radius needs. For
        // example (0, 0, 2, 6) becomes normal (0, 0, 1) with distance 3.
        planes[i].normal = len > 0 ? Vector3(n / len) : n;
        planes[i].distance = len > 0 ? raw[i].w / len : raw[i].w;
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& p : planes) {
        // The corner farthest along the normal decides.
        const Vector3 e = bounds.extents;
        const float reach =
            std::fabs(p.normal.x) * e.x + std::fabs(p.normal.y) * e.y + std::fabs(p.normal.z) * e.z;
        if (p.GetDistanceToPoint(bounds.center) + reach < 0) return false;
    }
    return true;
}

bool GeometryUtility::TestPlanesSphere(const std::array<Plane, 6>& planes, const Vector3& center,
                                       float radius) {
    for (const Plane& p : planes) {
        // At distance -1 a sphere of radius 2 still reaches inside; one that just touches the
        // plane passes too.
        if (p.GetDistanceToPoint(center) < -radius) return false;
    }
    return true;
}

}  // namespace Engine
