#pragma once
// Tells which of a list of spheres a camera sees, and reports every change: the spheres are
// tested against the target camera's frustum once a frame, after LateUpdate (where the engine
// culls). Every sphere starts invisible; the first test reports the visible ones.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Camera;

struct BoundingSphere {
    Vector3 position;
    float radius = 0;
    BoundingSphere() = default;
    BoundingSphere(const Vector3& p, float r) : position(p), radius(r) {}
};

struct CullingGroupEvent {
    int index = 0;
    bool isVisible = false;
    bool wasVisible = false;
    bool hasBecomeVisible() const { return isVisible && !wasVisible; }
    bool hasBecomeInvisible() const { return !isVisible && wasVisible; }
};

class CullingGroup {
public:
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    bool enabled = true;
    WeakRef<Camera> targetCamera;
    std::function<void(const CullingGroupEvent&)> onStateChanged;

    // The group keeps its own copy; the count limits how many of them are tested.
    void SetBoundingSpheres(std::vector<BoundingSphere> spheres);
    void SetBoundingSphere(int index, const BoundingSphere& sphere);
    void SetBoundingSphereCount(int count);
    int boundingSphereCount() const { return _count; }
    // The state of the last test (false for an index out of range).
    bool IsVisible(int index) const;
    // Stops testing and reporting for good.
    void Dispose();
    bool disposed() const { return _disposed; }

private:
    friend class VisibilityPass;
    void Cull();

    std::vector<BoundingSphere> _spheres;
    std::vector<bool> _visible;
    int _count = 0;
    bool _disposed = false;
};

}  // namespace Engine
