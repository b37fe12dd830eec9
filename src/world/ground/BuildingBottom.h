#pragma once
// The ground under the buildings of a base: on Lua's request it gathers the footprints of every
// registered building and draws four meshes at once (the plates, their shadows, the painted
// shadows and the shadows of the wall links), plus the shadows of the obstacles Lua lists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "world/ground/BottomData.h"
#include "world/grid/PostTipsBase.h"

namespace Kiv {

class BuildingBottom : public PostTipsBase {
public:
    using BottomList = std::vector<BottomData>;

    // The ground classes, known to the type registry by their names.
    static void RegisterTypes();

    // Obstacle shadows, drawn into the shadow mesh after the buildings. Shared: an obstacle
    // bottom hands its own list over.
    std::shared_ptr<BottomList> shadowList = std::make_shared<BottomList>();

    GameObjectPtr bottomShadowObj;
    MeshFilterPtr bottomShadowMeshFilter;
    MeshRendererPtr bottomShadowRenderer;
    GameObjectPtr linkShadowObj;
    MeshFilterPtr linkShadowMeshFilter;
    MeshRendererPtr linkShadowRenderer;
    GameObjectPtr paintShadowObj;
    MeshFilterPtr paintShadowMeshFilter;
    MeshRendererPtr paintShadowRenderer;
    // Subtracted from every corner (x and z) when the meshes are built.
    Engine::Vector3 offSetPos;

    // The shadow child `name` at pos and the link child `name` + "Link" just above it.
    void CreateBottomMaterial(const std::string& materialPath, const std::string& name,
                              const Engine::Vector3& pos, bool receiveShadow, bool shadowCasting);
    void CreatePaintShadowMaterial(const std::string& materialPath, const std::string& name,
                                   const Engine::Vector3& pos, bool receiveShadow,
                                   bool shadowCasting);
    // The plate atlas, and the shadow atlas (also the painted shadows' and the links').
    void SetBottomsPageCount(int32_t bottomPageCount, int32_t bottomShadowPageCount);
    void SetMinBottomHeight(float height) { _minHeight = height; }
    void SetAllBuildingUpdate(bool isAll) { _isAllBuildingUpdate = isAll; }
    void SetBottomUpdateState(bool state) { _updateBuildingBottom = state; }
    void SetObstacleShadowData(const BottomList& list);
    void SetShadowActive(bool state);
    void SetPaintShadowActive(bool state);
    void UpdateDataToMesh() override;

    // Quads of every four corners (a remainder ignored), of one page, into one mesh's buffers.
    void UpdateUVDatas(const std::vector<Engine::Vector3>& corners, int32_t pageIndex,
                       int32_t pageCount, std::vector<Engine::Vector3>& vertices,
                       std::vector<Engine::Vector2>& uvs, std::vector<int32_t>& triangles,
                       int32_t& index);

    // What the last build left in the other meshes' buffers.
    const std::vector<Engine::Vector3>& shadowVertices() const { return _shadowVer; }
    const std::vector<Engine::Vector2>& shadowUvs() const { return _shadowUvs; }
    const std::vector<Engine::Vector3>& linkShadowVertices() const { return _linkShadowVer; }
    const std::vector<Engine::Vector2>& linkShadowUvs() const { return _linkShadowUvs; }
    const std::vector<Engine::Vector3>& paintShadowVertices() const { return _paintShadowVer; }
    const std::vector<Engine::Vector2>& paintShadowUvs() const { return _paintShadowUvs; }

protected:
    bool _updateBuildingBottom = true;
    int32_t _bottomPageCount = 1;
    int32_t _bottomShadowPageCount = 1;
    int32_t _paintShadowPageCount = 1;

private:
    float _minHeight = 0;
    bool _isAllBuildingUpdate = false;
    std::vector<Engine::Vector3> _shadowVer;
    std::vector<Engine::Vector2> _shadowUvs;
    std::vector<int32_t> _shadowTrangle;
    std::vector<Engine::Vector3> _paintShadowVer;
    std::vector<Engine::Vector2> _paintShadowUvs;
    std::vector<int32_t> _paintShadowTrangle;
    std::vector<Engine::Vector3> _linkShadowVer;
    std::vector<Engine::Vector2> _linkShadowUvs;
    std::vector<int32_t> _linkShadowTrangle;
    Corners _corners{};
};

}  // namespace Kiv
