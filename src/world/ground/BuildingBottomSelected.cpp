/*
 * Lays one mesh of cells under the selected buildings, choosing for each cell a corner, edge or
 * centre page. Single and group selections both end in Show, which checks the ids, rebuilds the
 * mesh in world coordinates and then hangs the quad on the first building. The flag _isOnWall
 * decides who may change it: while a group is shown, single selections and RemoveBottomMesh do
 * nothing, and only a new list replaces or clears it.
 */
#include "world/ground/BuildingBottomSelected.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "util/Debugger.h"
#include "world/ObjectManager.h"
#include "world/building/Building.h"
#include "world/ground/BuildingBottom.h"

namespace Kiv {

namespace {

using B3::Base::Building;

// Three by three pages, numbered 1 to 9 by _GetMapIndexByWidthHeight.
constexpr int32_t kGridPages = 9;

// Every id first: an unknown id or one that is no building changes nothing.
std::vector<Building*> Buildings(const std::vector<int32_t>& bids) {
    std::vector<Building*> out;
    for (int32_t id : bids) {
        auto obj = B3::Base::ObjectManager::Instance().GetObject(id);
        if (!obj)
            throw std::out_of_range("BuildingBottomSelected: key not found: " + std::to_string(id));
        auto* building = dynamic_cast<Building*>(obj.get());
        if (!building || obj->IsDestroyed())
            throw std::invalid_argument("BuildingBottomSelected: object " + std::to_string(id) +
                                        " is no building");
        out.push_back(building);
    }
    return out;
}

}  // namespace

Engine::WeakRef<BuildingBottomSelected> BuildingBottomSelected::_instance;

BuildingBottomSelected* BuildingBottomSelected::Instance() {
    BuildingBottomSelected* self = _instance.get();
    // A component whose object is destroyed counts as gone, and a new grid is made below.
    if (self && self->gameObject() && !self->gameObject()->IsDestroyed()) return self;
    BuildingBottom::RegisterTypes();
    auto quad = CreateBottomQuad("BuildingSelectedBottom", kBottomGridPrefabPath);
    if (!quad) {
        Debugger::LogError("BuildingBottomSelected.Instance - {0} did not spawn",
                           kBottomGridPrefabPath);
        return nullptr;
    }
    auto created = quad->AddComponent<BuildingBottomSelected>();
    created->SetMaterialPath(kBottomGridMaterialPath);
    created->InitGameObject(quad, false, false);
    // The grid is its own bottom object: it stays where it is (a root) with no turn and unit
    // scale, and gets its height and material.
    created->InitPostTipsData(nullptr, 0, 0);
    _instance = created;
    return created.get();
}

// Example for 4 columns and 3 rows: cell (1, 1) gives page 1, (4, 1) gives 3, (2, 2) gives 5 and
// (4, 3) gives 2 * 3 + 2 + 1 = 9. A grid only one cell wide or high has no separate opposite
// edges, so all its cells get the centre page 5.
int32_t BuildingBottomSelected::_GetMapIndexByWidthHeight(int32_t w, int32_t h, int32_t maxW,
                                                          int32_t maxH) {
    if (maxW <= 1 || maxH <= 1) return 5;
    const int32_t column = w <= 1 ? 0 : (w >= maxW ? 2 : 1);
    const int32_t row = h <= 1 ? 0 : (h >= maxH ? 2 : 1);
    return row * 3 + column + 1;
}

void BuildingBottomSelected::SetUseful(bool isUseful) {
    if (auto mat = GetMaterial()) mat->SetFloat("_Useful", isUseful ? 1.f : 0.f);
}

void BuildingBottomSelected::UpdateMesh2BuildingByBuildingId(int32_t bid) {
    if (_isOnWall) return;
    Show({bid});
}

void BuildingBottomSelected::UpdateMesh2BuildingByBuildingIdList(const std::vector<int32_t>& bids) {
    if (bids.empty()) {
        _isOnWall = false;
        Hide();
        return;
    }
    Show(bids);
    // Set only after Show has returned: if an id in the list makes it throw, the flag keeps its
    // former value.
    _isOnWall = true;
}

void BuildingBottomSelected::RemoveBottomMesh() {
    if (_isOnWall) return;
    Hide();
}

void BuildingBottomSelected::Hide() {
    if (!Alive(bottomObj)) return;
    // Detached before it is switched off, so the hidden grid is no longer carried by the building.
    bottomObj->transform()->SetParent(nullptr);
    bottomObj->SetActive(false);
}

void BuildingBottomSelected::Show(const std::vector<int32_t>& bids) {
    // Comes before any change to the quad, so a failing id leaves the present grid as it was.
    const auto buildings = Buildings(bids);
    if (!Alive(bottomObj)) return;
    Engine::Transform* quad = bottomObj->transform();
    // The vertices below are world coordinates, so the quad first returns to being a root at the
    // origin with unit scale.
    quad->SetParent(nullptr);
    quad->set_position({0, 0, 0});
    quad->set_localScale({1, 1, 1});
    bottomObj->SetActive(true);
    _vertices.clear();
    _uvs.clear();
    _triangles.clear();
    // Runs on across all the buildings, as they share one mesh.
    int32_t index = 0;
    Corners page{};
    for (Building* b : buildings) {
        const float W = b->GetBottomWidth();
        const float H = b->GetBottomHeight();
        const Engine::Vector3 P = b->transform()->position();
        // Cells along the footprint's own axes: H along x, W along z, as its corners lie.
        const auto columns = static_cast<int32_t>(H);
        const auto rows = static_cast<int32_t>(W);
        // The casts cut off fractions, so a side below 1 gives no cells; skipping it also avoids
        // dividing by zero. A side of 3.5 gives 3 cells of about 1.17, which still fill the
        // footprint.
        if (columns <= 0 || rows <= 0) continue;
        const float cellX = H / static_cast<float>(columns);
        const float cellZ = W / static_cast<float>(rows);
        for (int32_t i = 0; i < rows; ++i) {
            // Rows run from high z to low: with P.z = 10, W = 4 and 4 rows, row 0 spans 12 to 11
            // and row 3 spans 9 to 8. Columns run the same way along x.
            const float zHigh = P.z + W / 2 - static_cast<float>(i) * cellZ;
            const float zLow = zHigh - cellZ;
            for (int32_t j = 0; j < columns; ++j) {
                const float xHigh = P.x + H / 2 - static_cast<float>(j) * cellX;
                const float xLow = xHigh - cellX;
                _vertices.push_back({xHigh, 0, zHigh});
                _vertices.push_back({xHigh, 0, zLow});
                _vertices.push_back({xLow, 0, zLow});
                _vertices.push_back({xLow, 0, zHigh});
                // The loops count from 0 but the page function counts from 1.
                SetUvPoints(page, _GetMapIndexByWidthHeight(j + 1, i + 1, columns, rows),
                            kGridPages);
                SetUVs(_uvs, page);
                SetTrangles(_triangles, index);
            }
        }
    }
    // Passing true keeps the world pose, so the cells stay where they were laid and then follow
    // the building. The list has a first entry because callers pass at least one id and Buildings
    // throws rather than leaving one out.
    quad->SetParent(buildings.front()->transform(), true);
    SetMeshData(bottomMeshFilter.get(), _vertices, _uvs, _triangles);
    // Each new selection starts as useful, so a SetUseful(false) has to come after the update.
    SetUseful(true);
}

}  // namespace Kiv
