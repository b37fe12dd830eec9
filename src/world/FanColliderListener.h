#pragma once
// A trigger volume that relays only targets inside a fan in front of it: a reach and a full
// opening angle, each target measured by the footprint of its navigation obstacle (a point
// without one). One in-or-out flag serves the whole sensor, and one result record all sensors.
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/NavMeshObstacle.h"
#include "world/ColliderListener.h"

namespace Kiv::B3::Base {

class FanColliderListener : public ColliderListener {
public:
    static void RegisterTypes();

    struct TargetResult {
        Engine::Vector3 Position{1, 1, 1};
        float Angle = 0;     // degrees
        float Distance = 0;  // world units
    };
    struct TargetSize {
        TargetSize() = default;
        TargetSize(float w, float h) : width(w), height(h) {}
        float width = 0;   // half extent along world x
        float height = 0;  // half extent along world z
    };

    float angle = 0;
    float radius = 0;
    bool hasAidLine = true;
    bool hasInAidLine = true;
    bool hasLog = false;

    // Shared by every fan sensor; valid until the next measurement.
    static TargetResult ta;
    static TargetSize size;

    void OnTriggerEnter(std::shared_ptr<Engine::Collider> other) override;
    void OnTriggerExit(std::shared_ptr<Engine::Collider> other) override;
    void OnTriggerStay(std::shared_ptr<Engine::Collider> other) override;

    bool IsInCircle(Engine::Transform* target, float r, float ang);
    static TargetSize GetTargetSize(Engine::Transform* target);
    TargetResult GetTargetResult(Engine::Transform* target, const TargetSize& targetSize);
    static Engine::NavMeshObstacle* GetNavMeshObstacle(Engine::Transform* target);
    // In the ground plane (x and z only).
    static float GetDistance(const Engine::Vector3& a, const Engine::Vector3& b);
    // Of the two ground-plane directions, each normalised.
    static float GetVector2Dot(const Engine::Vector3& a, const Engine::Vector3& b);

    bool isOut() const { return _isOut; }

private:
    bool InFan(const std::shared_ptr<Engine::Collider>& other);

    Engine::WeakRef<Engine::Transform> _target;
    bool _isOut = true;
};

}  // namespace Kiv::B3::Base
