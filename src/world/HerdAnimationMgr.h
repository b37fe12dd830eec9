#pragma once
// The crowd-animation manager: decides once per start-up whether models use the GPU-instanced
// crowd player, and keeps the vertex caches of instanced models, shared by every instance of
// one model and material set and counted by reference. Reached through Instance (made on first
// use on an object "HerdAnimationMgr", kept across scenes).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "util/Singleton.h"
#include "world/HerdAnimation.h"

namespace Engine {
class Renderer;
}

namespace Kiv {

class HerdAnimationMgr : public Singleton<HerdAnimationMgr> {
public:
    struct VertexCache {
        std::string prototypeName;
        std::string alias;
        int32_t boneCount = 0;
        int32_t bonePerVertex = 4;
        int32_t refCount = 0;
    };

    static void RegisterTypes();
    // Renderer-name hash + identity of its current shared materials + alias hash (0 without).
    static int32_t VertexCacheKey(const Engine::Renderer& renderer, const std::string& alias);

    bool useInstancing = false;

    // Clears the caches; instancing only on an OpenGL ES 3 device whose version text matches
    // "OpenGL ES" and "3.1" or "3.2" (as patterns).
    void InitMgr();
    void Clear() { _vertexCachePool.clear(); }

    // One reference more on the cache of every renderer of the level (made at the first).
    void AddMeshVertex(const std::string& prototypeName, const HerdAnimation::LodInfo& lod,
                       int32_t boneCount, int32_t bonePerVertex, const std::string& alias);
    // One reference less on the instance's caches; a cache at 0 is removed.
    void DelMeshVertex(const HerdAnimation* instancing, const std::string& alias);
    // The same for the first level only: what UpdateMeshVertexWhenChangeMaterial registers again,
    // so a material change leaves the other levels' references as they are.
    void DelFirstLodMeshVertex(const HerdAnimation* instancing, const std::string& alias);
    const VertexCache* FindVertexCache(int32_t key) const;
    size_t VertexCacheCount() const { return _vertexCachePool.size(); }

private:
    void Release(const Engine::Renderer& renderer, const std::string& alias);
    void ReleaseLod(const HerdAnimation::LodInfo& lod, const std::string& alias);

    std::map<int32_t, VertexCache> _vertexCachePool;
};

}  // namespace Kiv
