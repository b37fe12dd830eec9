/*
 * Tracks which spheres lie in the target camera's frustum and reports each change once. A group
 * joins VisibilityPass on construction and leaves it on Dispose. Cull compares every counted
 * sphere with its remembered state, stores the new state and then calls the handler.
 */
#include "engine/render/CullingGroup.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/VisibilityPass.h"

namespace Engine {

CullingGroup::CullingGroup() {
    VisibilityPass::Add(this);
}

CullingGroup::~CullingGroup() {
    Dispose();
}

// Can be called repeatedly; the destructor relies on that after an explicit Dispose.
void CullingGroup::Dispose() {
    if (_disposed) return;
    _disposed = true;
    onStateChanged = nullptr;
    VisibilityPass::Remove(this);
}

void CullingGroup::SetBoundingSpheres(std::vector<BoundingSphere> spheres) {
    _spheres = std::move(spheres);
    // States are kept by index: spheres replacing old ones inherit their visibility, and only
    // added entries start invisible.
    _visible.resize(_spheres.size(), false);
    _count = static_cast<int>(_spheres.size());
}

void CullingGroup::SetBoundingSphere(int index, const BoundingSphere& sphere) {
    if (index < 0 || index >= static_cast<int>(_spheres.size())) return;
    _spheres[index] = sphere;
}

void CullingGroup::SetBoundingSphereCount(int count) {
    const int n = static_cast<int>(_spheres.size());
    // Clamped to the stored spheres: with 3 of them, 5 becomes 3 and -1 becomes 0.
    _count = count < 0 ? 0 : (count > n ? n : count);
}

bool CullingGroup::IsVisible(int index) const {
    if (index < 0 || index >= _count) return false;
    return _visible[index];
}

void CullingGroup::Cull() {
    if (_disposed || !enabled) return;
    Camera* cam = targetCamera.get();
    // With no active camera nothing is seen, so spheres that were visible are reported as lost.
    const bool seeing = cam && cam->isActiveAndEnabled();
    std::array<Plane, 6> planes{};
    if (seeing) planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    for (int i = 0; i < _count; ++i) {
        const bool now = seeing && GeometryUtility::TestPlanesSphere(planes, _spheres[i].position,
                                                                     _spheres[i].radius);
        const bool was = _visible[i];
        if (now == was) continue;
        // Stored before the handler runs, so IsVisible already gives the new state inside it.
        _visible[i] = now;
        if (!onStateChanged) continue;
        CullingGroupEvent e;
        e.index = i;
        e.isVisible = now;
        e.wasVisible = was;
        // Dispose clears onStateChanged, which would otherwise destroy the function while it is
        // executing.
        auto handler = onStateChanged;  // the handler may dispose of the group
        handler(e);
        if (_disposed || !enabled) return;
    }
}

}  // namespace Engine
