/*
 * Reduces the capsule to a world-space segment and a radius in WorldSegment, from which bounds and
 * Raycast both work. Raycast tests the cylindrical side and a sphere at each end, keeps the
 * nearest entry and points the normal away from the closest point of the segment. The ray
 * direction must be a unit vector, because the formulas leave out its length and use the result as
 * a distance.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

float AxisOf(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 2 ? v.z : v.y;
}

Vector3 Axis(int axis) {
    return axis == 0 ? Vector3(1, 0, 0) : axis == 2 ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float len2 = Vector3::Dot(ab, ab);
    // Both ends coincide when the capsule has shrunk to a sphere.
    if (len2 <= 0) return a;
    // t is where p projects onto the segment; clamping picks the nearer end for points beyond it.
    float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// The nearer entry distance into a sphere, or -1.
float SphereEntry(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
    // Solves the quadratic for a unit d and takes the smaller root. From 5 in front of a sphere of
    // radius 1, b = -5 and h = 25 - 24 = 1, so t = 4. A start inside makes that root negative and
    // gives -1.
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, d);
    float h = b * b - (Vector3::Dot(oc, oc) - r * r);
    if (h < 0) return -1;
    float t = -b - std::sqrt(h);
    return t >= 0 ? t : -1;
}

}  // namespace

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& r) const {
    const int axis = std::clamp(direction, 0, 2);
    Transform* t = transform();
    Vector3 s = t ? t->lossyScale() : Vector3(1, 1, 1);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::fabs(AxisOf(s, i)));
    r = std::fabs(radius) * across;
    // The world height. Half of it less one radius is divided by the axis scale below, because
    // TransformPoint applies that scale again: height 2, radius 0.5 and a uniform scale of 3 give
    // (3 - 1.5) / 3 = 0.5.
    const float along = std::fabs(height) * std::fabs(AxisOf(s, axis));
    // Half the distance between the cap centres, in local units along the axis.
    const float half =
        along > 2 * r && along > 0 ? (along * 0.5f - r) / std::fabs(AxisOf(s, axis)) : 0.0f;
    Vector3 local = Axis(axis) * half;
    a = t ? t->TransformPoint(center - local) : center - local;
    b = t ? t->TransformPoint(center + local) : center + local;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    // A box round both end spheres also encloses the cylinder between them.
    Bounds box(a, Vector3(r, r, r) * 2.0f);
    box.Encapsulate(Bounds(b, Vector3(r, r, r) * 2.0f));
    return box;
}

bool CapsuleCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 a, b;
    float r;
    WorldSegment(a, b, r);
    // Written this way round, the test rejects NaN as well as zero.
    if (!(r > 0)) return false;
    const Vector3& o = ray.origin;
    const Vector3& d = ray.direction;
    if (Vector3(o - ClosestOnSegment(o, a, b)).sqrMagnitude() < r * r)
        return false;  // starts inside

    float best = -1;
    // The side: points at distance r from the infinite axis, between the two cap centres.
    Vector3 ba = b - a;
    float baba = Vector3::Dot(ba, ba);
    if (baba > 0) {
        Vector3 oa = o - a;
        float bard = Vector3::Dot(ba, d);
        float baoa = Vector3::Dot(ba, oa);
        // Coefficients of qa t^2 + 2 qb t + qc = 0 for the infinite cylinder, multiplied through
        // by baba to avoid a division.
        float qa = baba - bard * bard;
        float qb = baba * Vector3::Dot(d, oa) - baoa * bard;
        float qc = baba * Vector3::Dot(oa, oa) - baoa * baoa - r * r * baba;
        float h = qb * qb - qa * qc;
        // With qa near zero the ray runs along the axis and can only enter through a cap.
        if (qa > 1e-9f && h >= 0) {
            float t = (-qb - std::sqrt(h)) / qa;
            // y runs from 0 at a to baba at b; hits outside that belong to the caps.
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    // The capsule is the union of the side and both spheres, so the smallest entry lies on its
    // surface.
    for (const Vector3& c : {a, b}) {
        float t = SphereEntry(o, d, c, r);
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    if (best < 0 || best > maxDistance) return false;
    Vector3 p = ray.GetPoint(best);
    Fill(hit, p, Vector3((p - ClosestOnSegment(p, a, b)) / r).normalized(), best);
    return true;
}

}  // namespace Engine
