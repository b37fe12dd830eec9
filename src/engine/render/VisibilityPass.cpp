#include "engine/render/VisibilityPass.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHook.h"
#include "engine/render/Camera.h"
#include "engine/render/CullingGroup.h"
#include "engine/core/Transform.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Engine {

namespace {

struct Pass {
    // Weak, so a renderer freed without its OnDisable is only skipped.
    std::vector<WeakRef<Renderer>> renderers;
    std::vector<CullingGroup*> groups;
    RuntimeHook hook;

    bool empty() const { return renderers.empty() && groups.empty(); }
    void Hook() {
        hook.Hook(FramePhase::AfterLateUpdate, [] { VisibilityPass::Run(); });
    }
    void Unhook() {
        if (empty()) hook.Unhook();
    }
};

Pass& State() {
    static auto* pass = new Pass();
    return *pass;
}

struct CameraView {
    int mask;
    std::array<Plane, 6> planes;
};

}  // namespace

void VisibilityPass::Add(Renderer* renderer) {
    auto& s = State();
    s.renderers.emplace_back(renderer);
    s.Hook();
}

void VisibilityPass::Remove(Renderer* renderer) {
    auto& s = State();
    std::erase_if(s.renderers, [renderer](const WeakRef<Renderer>& r) {
        Renderer* live = r.get();
        return !live || live == renderer;
    });
    s.Unhook();
}

void VisibilityPass::Add(CullingGroup* group) {
    auto& s = State();
    s.groups.push_back(group);
    s.Hook();
}

void VisibilityPass::Remove(CullingGroup* group) {
    auto& s = State();
    std::erase(s.groups, group);
    s.Unhook();
}

void VisibilityPass::Run() {
    auto& s = State();
    std::vector<CameraView> views;
    for (Camera* c : Camera::allCameras()) {
        if (c->isActiveAndEnabled())
            views.push_back({c->cullingMask, GeometryUtility::CalculateFrustumPlanes(*c)});
    }
    // Handlers may enable, disable or destroy renderers and groups: walk copies, and skip what
    // left the lists meanwhile.
    std::erase_if(s.renderers, [](const WeakRef<Renderer>& r) { return r.expired(); });
    const std::vector<WeakRef<Renderer>> renderers = s.renderers;
    for (const auto& ref : renderers) {
        Renderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        if (!go) continue;
        const int bit = 1 << (go->layer() & 31);
        bool seen = false;
        const Bounds box = views.empty() ? Bounds() : r->worldBounds();
        for (const auto& v : views) {
            if ((v.mask & bit) && GeometryUtility::TestPlanesAABB(v.planes, box)) {
                seen = true;
                break;
            }
        }
        if (seen == r->_visible) continue;
        r->_visible = seen;
        go->SendMessage(seen ? "OnBecameVisible" : "OnBecameInvisible");
    }
    const std::vector<CullingGroup*> groups = s.groups;
    for (CullingGroup* g : groups) {
        if (std::find(s.groups.begin(), s.groups.end(), g) != s.groups.end()) g->Cull();
    }
}

}  // namespace Engine
