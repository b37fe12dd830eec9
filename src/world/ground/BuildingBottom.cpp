/*
 * Turns the registered buildings and the listed obstacle shadows into four ground meshes.
 * UpdateDataToMesh clears all buffers, walks the registry, sends each footprint through
 * UpdateUVDatas into the buffers of the meshes it belongs to, and then hands all four sets over.
 * The children that carry the shadow meshes come from the two Create methods. CreateBottomMaterial
 * also sets offSetPos, so it has to run before a build for the corners to be relative to those
 * children.
 */
#include "world/ground/BuildingBottom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "world/ObjectManager.h"
#include "world/building/Building.h"
#include "world/building/WallBuilding.h"
#include "world/ground/BuildingBottomSelected.h"
#include "world/ground/ObstacleBottom.h"

namespace Kiv {

namespace {

using B3::Base::Building;
using B3::Base::WallBuilding;

// A wall piece keeps its component disabled (it has no per-frame work) and is drawn all the same.
bool Drawable(const B3::Base::ObjectBase& obj) {
    const Engine::GameObject* go = obj.gameObject();
    if (!go || !go->activeInHierarchy() || !obj.IsCharacter()) return false;
    return obj.enabled() || dynamic_cast<const WallBuilding*>(&obj);
}

}  // namespace

void BuildingBottom::RegisterTypes() {
    // The static local runs the registration once, however often this is called. The base goes
    // first because the later entries name it as their parent.
    static const bool done = [] {
        PostTipsBase::RegisterTypes();
        auto& r = Engine::TypeRegistry::Get();
        r.Register<BuildingBottom, PostTipsBase>("Kiv.BuildingBottom");
        r.Register<ObstacleBottom, BuildingBottom>("Kiv.ObstacleBottom");
        r.Register<BuildingBottomSelected, PostTipsBase>("Kiv.BuildingBottomSelected");
        return true;
    }();
    (void)done;
}

void BuildingBottom::CreateBottomMaterial(const std::string& materialPath, const std::string& name,
                                          const Engine::Vector3& pos, bool receiveShadow,
                                          bool shadowCasting) {
    std::tie(bottomShadowObj, bottomShadowMeshFilter, bottomShadowRenderer) =
        CreateChildMaterial(materialPath, name, pos, receiveShadow, shadowCasting);
    // All vertices are written with y = 0, so the height of a mesh comes from its object. The 0.01
    // keeps the link shadows from lying in the same plane as the building shadows and flickering
    // against them.
    const Engine::Vector3 above{pos.x, pos.y + 0.01f, pos.z};
    std::tie(linkShadowObj, linkShadowMeshFilter, linkShadowRenderer) =
        CreateChildMaterial(materialPath, name + "Link", above, receiveShadow, shadowCasting);
    offSetPos = above;
}

// Leaves offSetPos alone: the painted shadows are built with the offset from CreateBottomMaterial,
// so pos needs the same x and z there for them to line up.
void BuildingBottom::CreatePaintShadowMaterial(const std::string& materialPath,
                                               const std::string& name, const Engine::Vector3& pos,
                                               bool receiveShadow, bool shadowCasting) {
    std::tie(paintShadowObj, paintShadowMeshFilter, paintShadowRenderer) =
        CreateChildMaterial(materialPath, name, pos, receiveShadow, shadowCasting);
}

void BuildingBottom::SetBottomsPageCount(int32_t bottomPageCount, int32_t bottomShadowPageCount) {
    _bottomPageCount = bottomPageCount;
    _bottomShadowPageCount = bottomShadowPageCount;
    _paintShadowPageCount = bottomShadowPageCount;
}

void BuildingBottom::SetObstacleShadowData(const BottomList& list) {
    // Puts a copy in a new list, so whoever still holds the previous shared list keeps it
    // unchanged. The new one shows after the next UpdateDataToMesh.
    shadowList = std::make_shared<BottomList>(list);
}

void BuildingBottom::SetShadowActive(bool state) {
    // Covers the painted shadows too, so it overrides an earlier SetPaintShadowActive. The plates
    // are not touched.
    for (const GameObjectPtr* go : {&bottomShadowObj, &linkShadowObj, &paintShadowObj})
        if (Alive(*go)) (*go)->SetActive(state);
}

void BuildingBottom::SetPaintShadowActive(bool state) {
    if (Alive(paintShadowObj)) paintShadowObj->SetActive(state);
}

void BuildingBottom::UpdateUVDatas(const std::vector<Engine::Vector3>& corners, int32_t pageIndex,
                                   int32_t pageCount, std::vector<Engine::Vector3>& vertices,
                                   std::vector<Engine::Vector2>& uvs,
                                   std::vector<int32_t>& triangles, int32_t& index) {
    const size_t quads = corners.size() / 4;
    for (size_t q = 0; q < quads; ++q) {
        for (size_t k = 0; k < 4; ++k) {
            const Engine::Vector3& c = corners[q * 4 + k];
            // Corners come in world coordinates and are stored relative to offSetPos: a corner at
            // x = 12 with an offset of 10 is stored as 2.
            vertices.push_back({c.x - offSetPos.x, 0, c.z - offSetPos.z});
        }
        SetUvPoints(_corners, pageIndex, pageCount);
        SetUVs(uvs, _corners);
        SetTrangles(triangles, index);
    }
}

void BuildingBottom::UpdateDataToMesh() {
    // With updates switched off, the meshes keep what the last build gave them.
    if (!_updateBuildingBottom) return;
    for (auto* v : {&_vertices, &_shadowVer, &_paintShadowVer, &_linkShadowVer}) v->clear();
    for (auto* u : {&_uvs, &_shadowUvs, &_paintShadowUvs, &_linkShadowUvs}) u->clear();
    for (auto* t : {&_triangles, &_shadowTrangle, &_paintShadowTrangle, &_linkShadowTrangle})
        t->clear();
    // One running index per mesh, since the triangles of a mesh refer to its own vertex buffer.
    int32_t plate = 0, shadow = 0, paint = 0, link = 0;

    // A copy: nothing here changes the registry, but a building may go while it is walked.
    const auto objects = B3::Base::ObjectManager::Instance().GetObjectList();
    for (const auto& [id, obj] : objects) {
        if (!obj || obj->IsDestroyed() || !Drawable(*obj)) continue;
        const Engine::Vector3 pos = obj->transform()->position();
        // The limit itself is excluded: with the default of 0, a building at y = 0 is left out and
        // one at 0.1 is drawn.
        if (!(pos.y > _minHeight)) continue;
        auto* building = dynamic_cast<Building*>(obj.get());
        if (!building || !building->IsBuilding()) continue;
        // This gate holds for the plate as well as both shadows. A building whose BottomArrowState
        // is set is left out unless SetAllBuildingUpdate(true) was called.
        if (building->GetShadowActive() &&
            (!building->BottomArrowState() || _isAllBuildingUpdate)) {
            const auto corners = building->GetBottomsEdgePos(pos);
            // A page of 0 means no quad in that mesh, so one footprint gives between none and
            // three quads, all on the same corners.
            if (const int32_t page = building->GetBottomIndex())
                UpdateUVDatas(corners, page, _bottomPageCount, _vertices, _uvs, _triangles, plate);
            if (const int32_t page = building->GetBottomShadowIndex())
                UpdateUVDatas(corners, page, _bottomShadowPageCount, _shadowVer, _shadowUvs,
                              _shadowTrangle, shadow);
            if (const int32_t page = building->GetPaintShadowIndex())
                UpdateUVDatas(corners, page, _paintShadowPageCount, _paintShadowVer,
                              _paintShadowUvs, _paintShadowTrangle, paint);
        }
        // Outside the gate above on purpose of its own conditions: a wall's link shadow is drawn
        // even when its plate and shadows are skipped.
        auto* wall = dynamic_cast<WallBuilding*>(building);
        if (wall && wall->GetLinkBottomShadowIndex() != 0 && wall->GetLinkShadowState())
            UpdateUVDatas(wall->GetLinkEdgePos(), wall->GetLinkBottomShadowIndex(),
                          _bottomShadowPageCount, _linkShadowVer, _linkShadowUvs,
                          _linkShadowTrangle, link);
    }
    // Continues the index of the building shadows, as both share one mesh. Only sIndex is used,
    // and a page of 0 is not skipped here as it is for buildings.
    for (const BottomData& d : *shadowList)
        UpdateUVDatas(d.edgPos, d.sIndex, _bottomShadowPageCount, _shadowVer, _shadowUvs,
                      _shadowTrangle, shadow);

    // All four are handed over even when empty, so that quads of buildings that have gone do not
    // stay behind.
    SetMeshData(bottomMeshFilter.get(), _vertices, _uvs, _triangles);
    SetMeshData(bottomShadowMeshFilter.get(), _shadowVer, _shadowUvs, _shadowTrangle);
    SetMeshData(linkShadowMeshFilter.get(), _linkShadowVer, _linkShadowUvs, _linkShadowTrangle);
    SetMeshData(paintShadowMeshFilter.get(), _paintShadowVer, _paintShadowUvs, _paintShadowTrangle);
}

}  // namespace Kiv
