#pragma once
// A shape on a GameObject that ray casts can hit. Enabled colliders on active objects take
// part; a ray that starts inside a collider does not hit it. After each fixed step, a trigger
// and each collider it overlaps get the messages "OnTriggerEnter", "OnTriggerStay" and
// "OnTriggerExit" with the other collider.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Collider"; }

    bool isTrigger = false;

    // The shape in world space, as an axis-aligned box.
    virtual Bounds bounds() const = 0;
    // The nearest hit within maxDistance along the ray (its direction is a unit vector).
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
    // Whether the shape touches other's box (bounds against bounds unless a shape knows better).
    virtual bool Overlaps(const Collider& other) const;

    // Enabled colliders on active objects, in the order they were enabled.
    static const std::vector<Collider*>& activeColliders();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Fill(RaycastHit& hit, const Vector3& point, const Vector3& normal, float distance) const;
};

}  // namespace Engine
