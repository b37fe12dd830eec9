#pragma once
// The 9-slice grid laid under the selected building, or under a selected group of wall pieces,
// following the (first) building. One per process, made on first use.
#include <cstdint>
#include <memory>
#include <vector>

#include "world/grid/PostTipsBase.h"

namespace Kiv {

class BuildingBottomSelected : public PostTipsBase {
public:
    static constexpr const char* kBottomGridPrefabPath = "Assets/Prefabs/others/BottomGrid.prefab";
    static constexpr const char* kBottomGridMaterialPath = "Assets/Common/Materials/BottomGrid.mat";

    // Made again when there is none or its object is gone; null when the template is missing.
    static BuildingBottomSelected* Instance();
    // The page of column w and row h (from 1) of a grid of maxW columns and maxH rows.
    static int32_t _GetMapIndexByWidthHeight(int32_t w, int32_t h, int32_t maxW, int32_t maxH);

    void SetUseful(bool isUseful);
    // Ignored while a group is shown. An id the registry lacks, or no building, fails.
    void UpdateMesh2BuildingByBuildingId(int32_t bid);
    // A group blocks single selections until an empty list clears it.
    void UpdateMesh2BuildingByBuildingIdList(const std::vector<int32_t>& bids);
    // Ignored while a group is shown.
    void RemoveBottomMesh();
    bool isOnWall() const { return _isOnWall; }

private:
    void Show(const std::vector<int32_t>& bids);
    void Hide();

    static Engine::WeakRef<BuildingBottomSelected> _instance;
    bool _isOnWall = false;
};

}  // namespace Kiv
