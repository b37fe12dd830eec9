/*
 * Casts a ray from a screen point, meets it with the rectangle's plane and brings the hit into the
 * rectangle's local space. Each conversion builds on the one before, so a missed plane makes the
 * later steps return false too. WorldToScreenPoint goes the opposite way.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, const Vector2& p) {
    if (cam) return cam->ScreenPointToRay({p.x, p.y, 0});
    // Starting at z = -100 means a plane met at a lower z counts as behind the ray and is not hit.
    return Ray({p.x, p.y, -100}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector3& worldPoint) {
    worldPoint = Vector3::zero();
    Ray ray = ScreenPointToRay(cam, screenPoint);
    Vector3 normal = rect.rotation().Rotate(Vector3::back());
    float denom = Vector3::Dot(ray.direction, normal);
    // Rejects a nearly parallel ray before the division below.
    if (std::fabs(denom) < 1e-6f) return false;
    // The sign of the normal cancels out, so both faces can be hit. A rectangle at z = 0 facing
    // back, with the ray from z = -100, gives -100 / -1 = 100.
    float distance = Vector3::Dot(rect.position() - ray.origin, normal) / denom;
    if (distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
    localPoint = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    // Both the point and the rectangle are relative to the pivot, so they compare directly, also
    // for a rotated or scaled object.
    return rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

}  // namespace Engine
