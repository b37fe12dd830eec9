#pragma once
// A capsule around center (local space) along one local axis (direction 0 = x, 1 = y, 2 = z):
// height end to end, caps of `radius`. In world space the radius grows with the largest scale
// across the axis and the height with the scale along it; a capsule shorter than its width is
// a sphere.
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    std::string TypeName() const override { return "Engine.CapsuleCollider"; }

    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    // The two centres of the caps and the radius, in world space.
    void WorldSegment(Vector3& a, Vector3& b, float& r) const;
    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

}  // namespace Engine
