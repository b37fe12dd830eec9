/*
 * Decides from the graphics device whether crowd models are instanced, and counts references to
 * vertex cache records in a map. A record's key is computed from the renderer's name, its current
 * materials and an alias, on adding as well as on releasing. Both must therefore see the same
 * state of the renderer for the counts to balance.
 */
#include "world/HerdAnimationMgr.h"

#include <regex>
#include <string>

#include "engine/app/SystemInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "util/Debugger.h"

namespace Kiv {

void HerdAnimationMgr::RegisterTypes() {
    HerdAnimation::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<HerdAnimationMgr, Engine::Behaviour>("Kiv.HerdAnimationMgr")
            .Field("useInstancing", &HerdAnimationMgr::useInstancing);
        return true;
    }();
    (void)done;
}

int32_t HerdAnimationMgr::VertexCacheKey(const Engine::Renderer& renderer,
                                         const std::string& alias) {
    // Unsigned sums: the parts wrap like the int arithmetic of the baked keys.
    const Engine::GameObject* go = renderer.gameObject();
    uint32_t key = static_cast<uint32_t>(HerdAnimation::NameHash(go ? go->name() : ""));
    uint32_t materials = 0;
    for (const auto& m : renderer.sharedMaterials) {
        // Multiplying makes the order count: ids 2 and 3 give 65, 3 and 2 give 95. A missing
        // material adds 0 but keeps its place.
        materials = materials * 31u + static_cast<uint32_t>(m ? m->GetInstanceID() : 0);
    }
    key += materials;
    if (!alias.empty()) key += static_cast<uint32_t>(HerdAnimation::NameHash(alias));
    return static_cast<int32_t>(key);
}

void HerdAnimationMgr::InitMgr() {
    // Drops records whatever their counts, so references taken earlier are lost; this belongs
    // before the models are prepared.
    Clear();
    const std::string version = Engine::SystemInfo::graphicsDeviceVersion();
    static const std::regex kGles("OpenGL ES"), k31("3.1"), k32("3.2");
    // All conditions must hold. A version text of just "OpenGL ES 3.0" leaves this false, and
    // crowd players then deactivate their objects in Start.
    useInstancing =
        Engine::SystemInfo::graphicsDeviceType() == Engine::GraphicsDeviceType::OpenGLES3 &&
        std::regex_search(version, kGles) &&
        (std::regex_search(version, k31) || std::regex_search(version, k32));
    Debugger::Log("Instancing DeviceVersion:" + version);
    Debugger::Log(std::string("Instancing UseInstancing:") + (useInstancing ? "True" : "False"));
}

void HerdAnimationMgr::AddMeshVertex(const std::string& prototypeName,
                                     const HerdAnimation::LodInfo& lod, int32_t boneCount,
                                     int32_t bonePerVertex, const std::string& alias) {
    auto add = [&](const Engine::Renderer& r) {
        VertexCache& c = _vertexCachePool[VertexCacheKey(r, alias)];
        // The lookup above creates a missing record with count 0, and the first reference fills
        // it. Later references only raise the count; the bone numbers they pass are ignored.
        if (c.refCount <= 0) {
            c.prototypeName = prototypeName;
            c.alias = alias;
            c.boneCount = boneCount;
            c.bonePerVertex = bonePerVertex;
            c.refCount = 0;
        }
        ++c.refCount;
    };
    // ReleaseLod skips renderers by the same tests. Change both together, or references would be
    // taken and not given back.
    for (const auto& ref : lod.skinnedMeshRenderer) {
        if (auto* r = ref.get(); r && r->sharedMesh) add(*r);
    }
    for (size_t i = 0; i < lod.meshRenderer.size(); ++i) {
        auto* r = lod.meshRenderer[i].get();
        auto* f = i < lod.meshFilter.size() ? lod.meshFilter[i].get() : nullptr;
        if (r && f && f->sharedMesh) add(*r);
    }
}

void HerdAnimationMgr::Release(const Engine::Renderer& renderer, const std::string& alias) {
    auto it = _vertexCachePool.find(VertexCacheKey(renderer, alias));
    if (it == _vertexCachePool.end()) return;
    // A count of 2 drops to 1 and the record stays; from 1 it reaches 0 and is erased. A key not
    // in the map was ignored above.
    if (--it->second.refCount <= 0) {
        it->second.refCount = 0;
        _vertexCachePool.erase(it);
    }
}

void HerdAnimationMgr::ReleaseLod(const HerdAnimation::LodInfo& lod, const std::string& alias) {
    for (const auto& ref : lod.skinnedMeshRenderer) {
        if (auto* r = ref.get(); r && r->sharedMesh) Release(*r, alias);
    }
    for (size_t i = 0; i < lod.meshRenderer.size(); ++i) {
        auto* r = lod.meshRenderer[i].get();
        auto* f = i < lod.meshFilter.size() ? lod.meshFilter[i].get() : nullptr;
        if (r && f && f->sharedMesh) Release(*r, alias);
    }
}

// Does nothing for an unprepared player, since Prepare is what takes its references. Call it while
// the renderers still have the names and materials they were added with, or the keys will not
// match.
void HerdAnimationMgr::DelMeshVertex(const HerdAnimation* instancing, const std::string& alias) {
    if (!instancing || !instancing->IsPrepared() || instancing->lodInfo.empty()) return;
    for (const auto& lod : instancing->lodInfo) ReleaseLod(lod, alias);
}

// For a material change, call this first, then swap the materials, then call
// UpdateMeshVertexWhenChangeMaterial, so that the old key is released and the new one added.
void HerdAnimationMgr::DelFirstLodMeshVertex(const HerdAnimation* instancing,
                                             const std::string& alias) {
    if (!instancing || !instancing->IsPrepared() || instancing->lodInfo.empty()) return;
    ReleaseLod(instancing->lodInfo.front(), alias);
}

// The pointer stays valid while other records come and go, until this record itself is erased or
// the pool is cleared.
const HerdAnimationMgr::VertexCache* HerdAnimationMgr::FindVertexCache(int32_t key) const {
    auto it = _vertexCachePool.find(key);
    return it == _vertexCachePool.end() ? nullptr : &it->second;
}

}  // namespace Kiv
