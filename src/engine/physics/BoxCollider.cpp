/*
 * Answers bounds, ray and overlap queries for a box that may be moved, turned and scaled. bounds
 * takes the corners to world space, Raycast takes the ray to local space, where the box is
 * axis-aligned, and Overlaps tests the turned box against the other collider's world bounds. Sizes
 * are used by absolute value, so a negative one acts like its positive. Without a transform,
 * bounds stays in local space and Raycast finds nothing.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace Engine {

Bounds BoxCollider::bounds() const {
    Transform* t = transform();
    Vector3 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
    if (!t) return Bounds(center, half * 2.0f);
    Bounds b(t->TransformPoint(center), Vector3::zero());
    // The low three bits of i pick the side on x, y and z: i = 5 is the corner at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner(center.x + (i & 1 ? half.x : -half.x), center.y + (i & 2 ? half.y : -half.y),
                       center.z + (i & 4 ? half.z : -half.z));
        b.Encapsulate(t->TransformPoint(corner));
    }
    return b;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Transform* t = transform();
    if (!t) return false;
    Vector3 scale = t->lossyScale();
    // A flattened box has no inverse mapping, and the normal below divides by the scale.
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    // In local space the world distance is still the ray parameter (the map is linear).
    Vector3 o = t->InverseTransformPoint(ray.origin);
    // Leave d unnormalised: under a scale of 2 it has half the length, which keeps t in world
    // units.
    Vector3 d = t->InverseTransformVector(ray.direction);
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    // The ray is inside the box where its intervals between each pair of faces overlap. Entries at
    // 1, 3, 2 and exits at 8, 6, 9 give tNear 3 and tFar 6.
    for (int i = 0; i < 3; ++i) {
        float half = std::fabs(size[i]) * 0.5f;
        float lo = center[i] - half, hi = center[i] + half;
        // A ray parallel to these faces stays between them or misses; dividing by d here could
        // give NaN.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo || o[i] > hi) return false;
            continue;
        }
        float t1 = (lo - o[i]) / d[i], t2 = (hi - o[i]) / d[i];
        float s = -1;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The last face entered is the one hit, so it supplies the normal.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // Starting inside (or with the box behind) is no hit.
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    Vector3 n = Vector3::zero();
    // Dividing by the scale turns the normal round on a mirrored axis; normalized then removes the
    // magnitude.
    n[axis] = sign / scale[axis];
    Vector3 worldNormal = t->TransformDirection(n).normalized();
    Fill(hit, ray.GetPoint(tNear), worldNormal, tNear);
    return true;
}

}  // namespace Engine

namespace Engine {

bool BoxCollider::Overlaps(const Collider& other) const {
    Transform* t = transform();
    if (!t) return Collider::Overlaps(other);
    const Bounds b = other.bounds();
    const Vector3 c = t->TransformPoint(center);
    Vector3 half[3];
    for (int i = 0; i < 3; ++i) {
        Vector3 e = Vector3::zero();
        e[i] = std::fabs(size[i]) * 0.5f;
        half[i] = t->TransformVector(e);
    }
    const Vector3 d = b.center - c;
    // Compares the distance between centres along axis with the sum of both half-widths. Both grow
    // with the axis length, so it need not be a unit vector. The cross product of parallel edges
    // is near zero and proves nothing.
    auto separated = [&](const Vector3& axis) {
        if (axis.sqrMagnitude() < 1e-12f) return false;
        float ra = 0;
        for (const Vector3& h : half) ra += std::fabs(Vector3::Dot(h, axis));
        const float rb = b.extents.x * std::fabs(axis.x) + b.extents.y * std::fabs(axis.y) +
                         b.extents.z * std::fabs(axis.z);
        return std::fabs(Vector3::Dot(d, axis)) > ra + rb;
    };
    const Vector3 world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Tries the face directions of both boxes and the nine cross products of their edges. One gap
    // is enough to part them; touching counts as overlap.
    for (int i = 0; i < 3; ++i) {
        if (separated(world[i]) || separated(half[i])) return false;
        for (const Vector3& w : world)
            if (separated(Vector3::Cross(half[i], w))) return false;
    }
    return true;
}

}  // namespace Engine
