#pragma once
// A sphere around center (local space); its world radius is the radius times the largest
// absolute axis of the object's scale, so it stays a sphere.
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    std::string TypeName() const override { return "Engine.SphereCollider"; }

    Vector3 center;
    float radius = 0.5f;

    Vector3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

}  // namespace Engine
