/*
 * Narrows a collider's trigger callbacks to a fan in front of the sensor. Each callback measures
 * the collider's transform afresh: sample points on the obstacle footprint give a nearest distance
 * and a smallest angle, which are held against the radius and half the opening. The in-or-out flag
 * then decides whether an enter, stay or exit is relayed. Measurements overwrite the static
 * records.
 */
#include "world/FanColliderListener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"

namespace Kiv::B3::Base {

FanColliderListener::TargetResult FanColliderListener::ta;
FanColliderListener::TargetSize FanColliderListener::size;

void FanColliderListener::RegisterTypes() {
    static const bool done = [] {
        ColliderListener::RegisterTypes();
        Engine::TypeRegistry::Get()
            .Register<FanColliderListener, ColliderListener>("Kiv.B3.Base.FanColliderListener")
            .Field("angle", &FanColliderListener::angle)
            .Field("radius", &FanColliderListener::radius)
            .Field("hasAidLine", &FanColliderListener::hasAidLine)
            .Field("hasInAidLine", &FanColliderListener::hasInAidLine)
            .Field("hasLog", &FanColliderListener::hasLog);
        return true;
    }();
    (void)done;
}

// Looks on the target itself, then up its parents; the nearest obstacle wins, and a null target
// gives null.
Engine::NavMeshObstacle* FanColliderListener::GetNavMeshObstacle(Engine::Transform* target) {
    for (Engine::Transform* t = target; t; t = t->parent())
        if (auto obstacle = t->gameObject()->GetComponent<Engine::NavMeshObstacle>())
            return obstacle.get();
    return nullptr;
}

FanColliderListener::TargetSize FanColliderListener::GetTargetSize(Engine::Transform* target) {
    if (Engine::NavMeshObstacle* obstacle = GetNavMeshObstacle(target)) {
        // Rounded up to whole units before halving: a size of 1.2 becomes 2, so the half extent is
        // 1.
        size.width = std::ceil(obstacle->size.x) * 0.5f;
        size.height = std::ceil(obstacle->size.z) * 0.5f;
    } else {
        size.width = size.height = 0;
    }
    return size;
}

float FanColliderListener::GetDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

float FanColliderListener::GetVector2Dot(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Vector2::Dot(Engine::Vector2(a.x, a.z).normalized(),
                                Engine::Vector2(b.x, b.z).normalized());
}

// Samples the footprint's centre, edge middles and corners; distance and angle may come from
// different points. Seen from the origin along +z, a target at z 5 with half extents 1 is nearest
// at z 4, while the first point with angle 0 lies at z 6 and becomes Position.
FanColliderListener::TargetResult FanColliderListener::GetTargetResult(
    Engine::Transform* target, const TargetSize& targetSize) {
    const Engine::Vector3 f = transform()->forward();
    const Engine::Vector3 p = target->position();
    const Engine::Vector3 s = transform()->position();
    // Sampled angles are radians of at most about 1.57, so the first point in front replaces this
    // start value.
    float best = 180;
    float nearest = 100;
    int bi = 0, bj = 0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const Engine::Vector3 t(p.x - i * targetSize.width, p.y, p.z - j * targetSize.height);
            nearest = std::min(nearest, GetDistance(s, t));
            const float c = GetVector2Dot(f, t - s);
            // Points behind the sensor count for the distance above but not for the angle.
            if (c < 0) continue;
            // Rounding can lift the dot product of two unit vectors just over 1, where acos gives
            // no number.
            const float a = std::acos(std::min(c, 1.0f));
            if (a < best) {
                best = a;
                bi = i;
                bj = j;
            }
        }
    }
    ta.Angle = best * 57.29578f;
    ta.Distance = nearest;
    ta.Position = {p.x - bi * targetSize.width, p.y, p.z - bj * targetSize.height};
    return ta;
}

bool FanColliderListener::IsInCircle(Engine::Transform* target, float r, float ang) {
    if (!target) return false;
    const TargetResult result = GetTargetResult(target, GetTargetSize(target));
    // Both limits are inclusive; an opening of 90 reaches 45 degrees to either side.
    return r >= result.Distance && result.Angle <= ang * 0.5f;
}

bool FanColliderListener::InFan(const std::shared_ptr<Engine::Collider>& other) {
    Engine::Transform* t = other ? other->transform() : nullptr;
    _target = t ? Engine::WeakRef<Engine::Transform>(t) : nullptr;
    return IsInCircle(t, radius, angle);
}

// The flag changes before a callback runs: the callback may end this sensor.
void FanColliderListener::OnTriggerEnter(std::shared_ptr<Engine::Collider> other) {
    const bool in = InFan(other);
    if (!_onTriggerEnterListener || !_isOut || !in) return;
    _isOut = false;
    Relay(_onTriggerEnterListener, other);
}

void FanColliderListener::OnTriggerExit(std::shared_ptr<Engine::Collider> other) {
    const bool in = InFan(other);
    if (!_onTriggerExitListener || _isOut || in) return;
    _isOut = true;
    Relay(_onTriggerExitListener, other);
}

// Catches crossings of the fan's edge while the collider stays in the volume: the first stay
// inside counts as an enter, the first outside as an exit. The flag is then out, so a later
// OnTriggerExit does not report that exit again.
void FanColliderListener::OnTriggerStay(std::shared_ptr<Engine::Collider> other) {
    const bool wasOut = _isOut;
    if (InFan(other)) {
        _isOut = false;
        Relay(wasOut ? _onTriggerEnterListener : _onTriggerStayListener, other);
    } else {
        _isOut = true;
        if (!wasOut) Relay(_onTriggerExitListener, other);
    }
}

}  // namespace Kiv::B3::Base
