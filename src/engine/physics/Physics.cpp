/*
 * Runs ray casts by testing each active collider in turn, with no spatial index. A query first
 * normalises its ray, then skips colliders by trigger mode and layer, and leaves the geometry to
 * each shape's own Raycast.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Engine {

bool Physics::queriesHitTriggers = true;

namespace {

bool Selected(const Collider& c, int layerMask, QueryTriggerInteraction triggers) {
    // Collide accepts triggers even when the global switch is off; only UseGlobal consults it.
    if (c.isTrigger) {
        if (triggers == QueryTriggerInteraction::Ignore) return false;
        if (triggers == QueryTriggerInteraction::UseGlobal && !Physics::queriesHitTriggers)
            return false;
    }
    int layer = c.gameObject() ? c.gameObject()->layer() : 0;
    if (layer < 0 || layer > 31) return false;
    // Layer 2 tests bit 4, which the default mask lacks. Unsigned arithmetic keeps the shift for
    // layer 31 clear of the sign bit.
    return (static_cast<unsigned>(layerMask) & (1u << layer)) != 0;
}

// The ray with a unit direction, or false for a zero or invalid one.
bool Normalised(const Ray& in, Ray& out) {
    float m = in.direction.magnitude();
    // Written as a negation so that a NaN length is refused too.
    if (!(m > 0) || !std::isfinite(m)) return false;
    out.origin = in.origin;
    out.direction = in.direction / m;
    return true;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    Ray r;
    // Refuses a negative or NaN distance, while 0 is allowed.
    if (!Normalised(ray, r) || !(maxDistance >= 0)) return false;
    bool found = false;
    RaycastHit best;
    for (Collider* c : Collider::activeColliders()) {
        if (!Selected(*c, layerMask, triggers)) continue;
        RaycastHit h;
        // The range shrinks to the best hit so far, so farther shapes can give up early. The
        // strict comparison keeps the collider enabled first when distances tie.
        if (c->Raycast(r, h, found ? best.distance : maxDistance) &&
            (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Ray r;
    r.origin = origin;
    r.direction = direction;  // normalised (or refused) by the ray form
    return Raycast(r, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Ray r;
    if (!Normalised(ray, r) || !(maxDistance >= 0)) return hits;
    for (Collider* c : Collider::activeColliders()) {
        if (!Selected(*c, layerMask, triggers)) continue;
        RaycastHit h;
        if (c->Raycast(r, h, maxDistance)) hits.push_back(h);
    }
    // A stable sort leaves hits at equal distance in the order their colliders were enabled.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

}  // namespace Engine
