#pragma once
// An agent that walks its object over the navigation mesh: a destination asked for is searched
// at the agent's next update (pathPending until then), and from that update on the object moves
// along the path's corners at `speed` units per second until it is within `stoppingDistance` of
// the end.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/NavMeshPath.h"

namespace Engine {

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Behaviour {
public:
    // Settings (only speed, stoppingDistance, areaMask and the update switches steer the
    // stand-in; the others are kept for whoever reads them).
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    int32_t avoidancePriority = 50;
    float baseOffset = 0;
    ObstacleAvoidanceType obstacleAvoidanceType =
        ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    int32_t areaMask = -1;
    bool autoTraverseOffMeshLink = true;
    bool autoRepath = true;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;

    // False (logged) unless the agent is active, enabled and on the mesh.
    bool SetDestination(const Vector3& target);
    // Follows a path computed elsewhere; false for an invalid or empty one.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    // Moves the object without walking; false when the place is off the mesh.
    bool Warp(const Vector3& position);

    // The destination last asked for; the object's position while there is none.
    Vector3 destination() const;
    void set_destination(const Vector3& target) { SetDestination(target); }
    bool pathPending() const { return _pathPending; }
    bool hasPath() const { return _hasPath; }
    NavMeshPathStatus pathStatus() const { return _path.status; }
    const NavMeshPath& path() const { return _path; }
    // Along the rest of the path; +infinity while no path is known.
    float remainingDistance() const;
    Vector3 velocity() const { return _velocity; }
    bool isOnNavMesh() const;

    // One step of dt seconds (the per-frame update runs it with the frame time).
    void Advance(float dt);

protected:
    void Update() override;

private:
    Vector3 Position() const;

    NavMeshPath _path;
    size_t _nextCorner = 0;
    Vector3 _destination;
    bool _hasDestination = false;
    bool _pathPending = false;
    bool _hasPath = false;
    Vector3 _velocity;
};

}  // namespace Engine
