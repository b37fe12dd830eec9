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

struct CameraView {
    int mask;
    std::array<Plane, 6> planes;
};

struct Pass {
    // Weak, so a renderer freed without its OnDisable is only skipped. A renderer keeps its
    // place in the list (Renderer::_passSlot), so taking it out is a mark, not a search: `who`
    // goes null and the pass drops the entry when it next runs.
    struct Entry {
        WeakRef<Renderer> ref;
        const Renderer* who;  // null: taken out
    };
    std::vector<Entry> renderers;
    std::vector<CullingGroup*> groups;      // null: taken out
    int liveRenderers = 0, liveGroups = 0;  // entries not taken out
    std::vector<CameraView> views;          // kept from frame to frame for its storage
    RuntimeHook hook;

    bool empty() const { return liveRenderers == 0 && liveGroups == 0; }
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

}  // namespace

bool VisibilityPass::Holds(const Renderer& renderer) {
    const auto& list = State().renderers;
    const int slot = renderer._passSlot;
    return slot >= 0 && static_cast<size_t>(slot) < list.size() &&
           list[static_cast<size_t>(slot)].who == &renderer;
}

void VisibilityPass::Compact() {
    auto& s = State();
    size_t w = 0;
    for (size_t i = 0; i < s.renderers.size(); ++i) {
        Renderer* r = s.renderers[i].who ? s.renderers[i].ref.get() : nullptr;
        if (!r) {
            if (s.renderers[i].who) --s.liveRenderers;
            continue;
        }
        r->_passSlot = static_cast<int>(w);
        if (w != i) s.renderers[w] = std::move(s.renderers[i]);
        ++w;
    }
    s.renderers.resize(w);
    std::erase(s.groups, nullptr);
}

void VisibilityPass::Add(Renderer* renderer) {
    auto& s = State();
    if (!Holds(*renderer)) {
        renderer->_passSlot = static_cast<int>(s.renderers.size());
        s.renderers.push_back({WeakRef<Renderer>(renderer), renderer});
        ++s.liveRenderers;
    }
    s.Hook();
}

void VisibilityPass::Remove(Renderer* renderer) {
    auto& s = State();
    if (Holds(*renderer)) {
        s.renderers[static_cast<size_t>(renderer->_passSlot)].who = nullptr;
        --s.liveRenderers;
    }
    s.Unhook();
}

void VisibilityPass::Add(CullingGroup* group) {
    auto& s = State();
    s.groups.push_back(group);
    ++s.liveGroups;
    s.Hook();
}

void VisibilityPass::Remove(CullingGroup* group) {
    auto& s = State();
    auto it = std::find(s.groups.begin(), s.groups.end(), group);
    if (it != s.groups.end()) {
        *it = nullptr;
        --s.liveGroups;
    }
    s.Unhook();
}

void VisibilityPass::Run() {
    auto& s = State();
    s.views.clear();
    for (Camera* c : Camera::allCameras()) {
        if (c->isActiveAndEnabled())
            s.views.push_back({c->cullingMask, GeometryUtility::CalculateFrustumPlanes(*c)});
    }
    Compact();
    // Handlers may enable, disable or destroy renderers and groups. The walk covers the entries
    // there at its start: taking out only marks an entry, and what is added waits for the next
    // pass.
    const size_t renderers = s.renderers.size();
    for (size_t i = 0; i < renderers; ++i) {
        Renderer* r = s.renderers[i].ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        if (!go) continue;
        const int bit = 1 << (go->layer() & 31);
        bool seen = false;
        const Bounds box = s.views.empty() ? Bounds() : r->worldBounds();
        for (const auto& v : s.views) {
            if ((v.mask & bit) && GeometryUtility::TestPlanesAABB(v.planes, box)) {
                seen = true;
                break;
            }
        }
        if (seen == r->_visible) continue;
        r->_visible = seen;
        go->SendMessage(seen ? "OnBecameVisible" : "OnBecameInvisible");
    }
    const size_t groups = s.groups.size();
    for (size_t i = 0; i < groups; ++i) {
        if (CullingGroup* g = s.groups[i]) g->Cull();
    }
}

}  // namespace Engine
