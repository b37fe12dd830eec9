#pragma once
// A box of the given size around center, both in the object's local space (scaled and turned
// with its transform).
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    std::string TypeName() const override { return "Engine.BoxCollider"; }

    Vector3 center;
    Vector3 size{1, 1, 1};

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    // The turned box against the other's bounds (separating axes).
    bool Overlaps(const Collider& other) const override;
};

}  // namespace Engine
