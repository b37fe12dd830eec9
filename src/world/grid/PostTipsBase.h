#pragma once
// The base of the flat overlays drawn on the ground of the building grid: the object carrying
// the overlay mesh, its material, the reused mesh buffers, and the page arithmetic of the square
// texture atlas that every overlay (and the UI) reads its pages from.
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "world/grid/PostTipsMapData.h"

namespace Kiv {

class PostTipsBase : public Engine::Behaviour {
public:
    using Corners = std::array<Engine::Vector2, 4>;
    using GameObjectPtr = std::shared_ptr<Engine::GameObject>;
    using MeshFilterPtr = std::shared_ptr<Engine::MeshFilter>;
    using MeshRendererPtr = std::shared_ptr<Engine::MeshRenderer>;

    static void RegisterTypes();

    bool isDebug = false;
    GameObjectPtr bottomObj;
    MeshFilterPtr bottomMeshFilter;
    MeshRendererPtr bottomRenderer;
    std::shared_ptr<Engine::Material> material;
    std::string materialPath;

    // The corners of page `index` of a square atlas of pageCount pages, page 1 at the bottom
    // left, pages along u then rows up along v; index 0 stands for the last page. The answer is
    // one buffer shared by every caller: copy it before the next call.
    static const Corners& GetUvPoints(int32_t pageCount, int32_t index);
    static GameObjectPtr CreateNewGameObject(const std::string& name);
    // The template at path spawned through the resource manager and named; null when missing.
    static GameObjectPtr CreateBottomQuad(const std::string& name, const std::string& path);
    static void SetMeshData(Engine::MeshFilter* holder,
                            const std::vector<Engine::Vector3>& vertices,
                            const std::vector<Engine::Vector2>& uvs,
                            const std::vector<int32_t>& triangles);
    // Takes (adding when missing) the object's mesh holder and renderer and gives the holder a
    // new empty mesh.
    static void InitMesh(Engine::GameObject* obj, MeshFilterPtr& meshFilter,
                         MeshRendererPtr& renderer, bool receiveShadow, bool shadowCasting);

    virtual std::tuple<GameObjectPtr, MeshFilterPtr, MeshRendererPtr> CreateChildMaterial(
        const std::string& childMaterialPath, const std::string& name, const Engine::Vector3& pos,
        bool receiveShadow, bool shadowCasting);
    virtual void UpdateDataToMesh();
    virtual void SetMaterialPath(const std::string& path) { materialPath = path; }
    virtual std::shared_ptr<Engine::Material> GetMaterial();
    virtual void SetPostTipsHeight(float height) { _postTipsHeight = height; }
    virtual float GetPostTipsHeight() { return _postTipsHeight; }
    virtual void InitPostTipsData(Engine::GameObject* parent, float posX, float posZ);
    virtual std::shared_ptr<PostTipsMapData> MapData() { return _mapData; }
    virtual void InitGameObject(const GameObjectPtr& bottom, bool receiveShadow,
                                bool shadowCasting);
    virtual void SetUvPoints(Corners& points, int32_t pageIndex, int32_t pageCount);
    virtual void SetUVs(std::vector<Engine::Vector2>& uvs, const Corners& points);
    virtual void SetTrangles(std::vector<int32_t>& triangles, int32_t& index);
    virtual void InitPostMapData();
    virtual void SetMapDataUpdateState(bool state);

    // What the last build left in the buffers (the mesh holds the same).
    const std::vector<Engine::Vector3>& vertices() const { return _vertices; }
    const std::vector<Engine::Vector2>& uvs() const { return _uvs; }
    const std::vector<int32_t>& triangles() const { return _triangles; }

protected:
    static bool Alive(const std::shared_ptr<Engine::GameObject>& go) {
        return go && !go->IsDestroyed();
    }
    // The quad of the cell rectangle [x, x + size] by [y, y + size] on the ground plane.
    static void AddQuad(std::vector<Engine::Vector3>& vertices, float x, float y, float size);
    void SetPostTipsTransfrom(Engine::GameObject* parent);

    std::shared_ptr<PostTipsMapData> _mapData;
    std::vector<Engine::Vector3> _vertices;
    std::vector<Engine::Vector2> _uvs;
    std::vector<int32_t> _triangles;
    float _postTipsHeight = 0.01f;

    static Corners uvData;
};

}  // namespace Kiv
