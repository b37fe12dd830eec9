/*
 * Box arithmetic on a center and half sizes. Queries first derive the min and max corners and then
 * work axis by axis, and growing the box goes through SetMinMax, which turns corners back into
 * center and extents.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

// Each component of mn must not exceed that of mx, since ClosestPoint clamps between the corners.
// Corners 0 and 5 give extent 2.5 and center 2.5.
void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

void Bounds::Encapsulate(const Vector3& p) {
    SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
}

// Two opposite corners are enough because both boxes are axis-aligned.
void Bounds::Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z)};
}

float Bounds::SqrDistance(const Vector3& p) const {
    return Vector3(ClosestPoint(p) - p).sqrMagnitude();
}

// Narrows the interval [tmin, tmax] by the entry and exit of each axis. Starting tmin at 0
// excludes boxes behind the origin. For a box spanning 1 to 3 on x and a ray from 0 along +x, the
// interval becomes [1, 3] and distance 1. Distance counts in lengths of ray.direction and stays
// unwritten on a miss.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    Vector3 mn = min(), mx = max();
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Parallel to these faces: dividing is pointless, and the ray misses unless its origin
        // lies between them.
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

}  // namespace Engine
