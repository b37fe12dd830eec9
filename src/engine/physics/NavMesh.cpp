/*
 * Answers whether a point is on walkable ground and traces straight paths by sampling that answer
 * along the line. Both read the shared rectangle list and the active obstacles afresh, so a change
 * to either counts at the next call, but not in paths already computed.
 */
#include "engine/physics/NavMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/NavMeshObstacle.h"

namespace Engine {

namespace {

std::vector<Rect>& Areas() {
    static std::vector<Rect> areas;
    return areas;
}

// The line is checked at steps no longer than this, and at most kMaxSamples times.
constexpr float kSampleStep = 0.25f;
constexpr int kMaxSamples = 4096;

}  // namespace

const std::vector<Rect>& NavMesh::areas() {
    return Areas();
}

void NavMesh::AddArea(const Rect& xz) {
    Areas().push_back(xz);
}

void NavMesh::RemoveAllNavMeshData() {
    Areas().clear();
}

bool NavMesh::IsWalkable(const Vector3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return false;
    // Obstacles are tested before the areas, so they also cut holes while no area is given.
    for (const NavMeshObstacle* o : NavMeshObstacle::activeObstacles())
        if (o->carving && o->Covers(p)) return false;
    const auto& areas = Areas();
    if (areas.empty()) return true;
    for (const Rect& r : areas) {
        if (p.x >= r.x && p.x <= r.x + r.width && p.z >= r.y && p.z <= r.y + r.height) return true;
    }
    return false;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int32_t areaMask,
                            NavMeshPath& path) {
    path.ClearCorners();
    if (areaMask == 0 || !IsWalkable(source) || !std::isfinite(target.x) ||
        !std::isfinite(target.y) || !std::isfinite(target.z))
        return false;
    const Vector3 delta = target - source;
    const float length = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    // A flat length of 1.1 gives ceil(4.4) = 5 samples. Beyond 4096 * 0.25 = 1024 units the count
    // stays capped and the steps grow longer.
    const int samples =
        std::clamp(static_cast<int>(std::ceil(length / kSampleStep)), 1, kMaxSamples);
    Vector3 last = source;
    for (int i = 1; i <= samples; ++i) {
        const Vector3 p = source + delta * (static_cast<float>(i) / samples);
        if (!IsWalkable(p)) {
            // If the first sample already fails, last is still the source and both corners are
            // equal.
            path.corners = {source, last};
            path.status = NavMeshPathStatus::PathPartial;
            return true;
        }
        last = p;
    }
    path.corners = {source, target};
    path.status = NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace Engine
