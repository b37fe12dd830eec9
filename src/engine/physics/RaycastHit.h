#pragma once
// What a ray cast hit: where, the surface normal there, how far along the ray, and which
// collider (null once it was destroyed).
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    WeakRef<Collider> collider;

    Transform* transform() const;
};

}  // namespace Engine
