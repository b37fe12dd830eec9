/*
 * Moves an object along a path of corners, one step per frame. SetDestination only records a
 * request; the next Advance searches the path and starts walking in the same step, while SetPath
 * installs a finished path directly. Distances are measured in x and z alone, and the object keeps
 * its own height as it walks.
 */
#include "engine/physics/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/NavMesh.h"

namespace Engine {

namespace {

float FlatDistance(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

Vector3 NavMeshAgent::Position() const {
    Transform* t = transform();
    return t ? t->position() : Vector3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    return isActiveAndEnabled() && NavMesh::IsWalkable(Position());
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isOnNavMesh()) {
        Debug::LogError(
            "\"SetDestination\" can only be called on an active agent that has been placed on a "
            "NavMesh.");
        return false;
    }
    // A path already being followed stays in place until Advance handles the request, so hasPath
    // and pathPending can both be true.
    _destination = target;
    _hasDestination = true;
    _pathPending = true;
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    // A refused path also drops the current one, so the agent stops.
    if (path.status == NavMeshPathStatus::PathInvalid || path.corners.empty()) {
        ResetPath();
        return false;
    }
    _path = path;
    // Corner 0 is where the path starts, so walking heads for corner 1. A path with a single
    // corner has only index 0 to aim at.
    _nextCorner = _path.corners.size() > 1 ? 1 : 0;
    _destination = _path.corners.back();
    _hasDestination = true;
    _pathPending = false;
    _hasPath = true;
    return true;
}

// The destination itself is kept, so destination() still reports the last one asked for.
void NavMeshAgent::ResetPath() {
    _path.ClearCorners();
    _nextCorner = 0;
    _pathPending = false;
    _hasPath = false;
    _velocity = {};
}

bool NavMeshAgent::Warp(const Vector3& position) {
    // Checked before anything changes, so a refused warp leaves the object and its path as they
    // were.
    if (!NavMesh::IsWalkable(position)) return false;
    if (Transform* t = transform()) t->set_position(position);
    ResetPath();
    return true;
}

Vector3 NavMeshAgent::destination() const {
    return _hasDestination ? _destination : Position();
}

float NavMeshAgent::remainingDistance() const {
    if (!_hasPath) return std::numeric_limits<float>::infinity();
    float d = 0;
    Vector3 from = Position();
    for (size_t i = _nextCorner; i < _path.corners.size(); ++i) {
        d += FlatDistance(from, _path.corners[i]);
        from = _path.corners[i];
    }
    return d;
}

void NavMeshAgent::Advance(float dt) {
    // Cleared first, so that each early return below reports an agent standing still.
    _velocity = {};
    if (!isActiveAndEnabled()) return;
    if (_pathPending) {
        // Cleared whether or not the search succeeds, so a failed search is not repeated each
        // frame.
        _pathPending = false;
        NavMeshPath found;
        if (NavMesh::CalculatePath(Position(), _destination, areaMask, found)) {
            _path = std::move(found);
            _nextCorner = _path.corners.size() > 1 ? 1 : 0;
            _hasPath = true;
        } else {
            _path.ClearCorners();
            _hasPath = false;
        }
    }
    // The negated test also stops a NaN dt, and it keeps 1 / dt below finite for ordinary frame
    // times.
    if (!_hasPath || isStopped || !(dt > 0)) return;
    const float remaining = remainingDistance();
    // The path is kept on arrival, so hasPath stays true and remainingDistance goes on answering.
    if (remaining <= stoppingDistance) return;
    // At speed 3.5 and dt 0.1 the step is 0.35, but with 1.2 remaining and a stoppingDistance of 1
    // it is cut to 0.2.
    float budget = std::fmin(speed * dt, remaining - stoppingDistance);
    Vector3 pos = Position();
    const Vector3 start = pos;
    while (budget > 0 && _nextCorner < _path.corners.size()) {
        Vector3 corner = _path.corners[_nextCorner];
        corner.y = pos.y;
        const float d = FlatDistance(pos, corner);
        // One step can pass several corners. A corner at distance 0 is taken here, so the other
        // branch never divides by zero.
        if (d <= budget) {
            pos = corner;
            budget -= d;
            ++_nextCorner;
        } else {
            pos = pos + (corner - pos) * (budget / d);
            budget = 0;
        }
    }
    // Taken from the distance really covered, so it drops below speed on the last, shortened step.
    _velocity = (pos - start) * (1.0f / dt);
    Transform* t = transform();
    if (!t) return;
    if (updatePosition) t->set_position(pos);
    const Vector3 dir{pos.x - start.x, 0, pos.z - start.z};
    // Without flat movement there is no direction to face, so the rotation is kept.
    if (updateRotation && (dir.x != 0 || dir.z != 0))
        t->set_rotation(Quaternion::LookRotation(dir));
}

void NavMeshAgent::Update() {
    Advance(Time::deltaTime());
}

}  // namespace Engine

#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
// By name for templates; this file is linked whenever an agent is used.
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<NavMeshAgent, Behaviour>("Engine.NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("autoRepath", &NavMeshAgent::autoRepath)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    return true;
}();
}  // namespace
}  // namespace Engine
