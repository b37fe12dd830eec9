/*
 * Tests whether a world point falls inside a polygon by taking it into local space, dropping z and
 * counting edge crossings.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<PolygonCollider2D, Behaviour>("Engine.PolygonCollider2D")
        .Field("offset", &PolygonCollider2D::offset)
        .Field("points", &PolygonCollider2D::points);
    return true;
}();
}  // namespace

bool PolygonCollider2D::OverlapPoint(const Vector3& worldPoint) const {
    Transform* t = transform();
    if (!t || points.size() < 3 || !isActiveAndEnabled()) return false;
    Vector3 local = t->InverseTransformPoint(worldPoint);
    float px = local.x - offset.x, py = local.y - offset.y;
    // Even-odd rule: count the edges a ray to +x crosses.
    bool inside = false;
    // j trails i by one and starts at the last point, which closes the outline.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2& a = points[i];
        const Vector2& b = points[j];
        // Counts a shared vertex once and skips level edges, so b.y - a.y is never 0 below.
        if ((a.y > py) != (b.y > py)) {
            float x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
            if (px < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace Engine
