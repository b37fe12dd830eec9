/*
 * Places a sphere in the world and intersects rays with it by solving a quadratic that assumes a
 * unit direction.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

Vector3 SphereCollider::worldCenter() const {
    Transform* t = transform();
    return t ? t->TransformPoint(center) : center;
}

float SphereCollider::worldRadius() const {
    Transform* t = transform();
    if (!t) return std::fabs(radius);
    Vector3 s = t->lossyScale();
    // The largest axis wins, so the shape stays a sphere: radius 0.5 at scale (1, 2, 3) gives 1.5.
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    float r = worldRadius();
    return Bounds(worldCenter(), Vector3(r, r, r) * 2.0f);
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float r = worldRadius();
    if (!(r > 0)) return false;
    Vector3 c = worldCenter();
    Vector3 oc = ray.origin - c;
    float b = Vector3::Dot(oc, ray.direction);
    float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc < 0) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The nearer root: from 5 units away towards a unit sphere, b = -5, cc = 24 and disc = 1, so
    // dist = 4.
    float dist = -b - std::sqrt(disc);
    if (dist < 0 || dist > maxDistance) return false;
    Vector3 p = ray.GetPoint(dist);
    Fill(hit, p, Vector3((p - c) / r).normalized(), dist);
    return true;
}

}  // namespace Engine
