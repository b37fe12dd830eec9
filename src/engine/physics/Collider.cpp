#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
std::vector<Collider*>& Registry() {
    static auto* list = new std::vector<Collider*>();
    return *list;
}

// The collider types by name; this file is linked whenever a collider exists.
const bool kRegistered = [] {
    auto& r = TypeRegistry::Get();
    r.Register<Collider, Behaviour>("Engine.Collider").Field("isTrigger", &Collider::isTrigger);
    r.Register<BoxCollider, Collider>("Engine.BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Register<SphereCollider, Collider>("Engine.SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider, Collider>("Engine.CapsuleCollider")
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    return true;
}();
}  // namespace

const std::vector<Collider*>& Collider::activeColliders() {
    return Registry();
}

void Collider::OnEnable() {
    Registry().push_back(this);
}

void Collider::OnDisable() {
    std::erase(Registry(), this);
}

void Collider::Fill(RaycastHit& hit, const Vector3& point, const Vector3& normal,
                    float distance) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = WeakRef<Collider>(const_cast<Collider*>(this));
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? c->transform() : nullptr;
}

}  // namespace Engine
