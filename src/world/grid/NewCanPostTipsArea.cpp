/*
 * Runs the overlay on a private grid that copies the size and marker values of the process-wide
 * one, so states written here never alter that grid.
 */
#include "world/grid/NewCanPostTipsArea.h"

namespace Kiv {

EdgeNullState NewCanPostTipsArea::GetEdgeNullState(int32_t x, int32_t y) {
    _edgeNullState = _mapData ? _mapData->GetEdgeNullState(x, y) : EdgeNullState{};
    return _edgeNullState;
}

void NewCanPostTipsArea::InitPostMapData() {
    auto shared = PostTipsMapData::Instance();
    _mapData = std::make_shared<PostTipsMapData>();
    _mapData->InitMapData(shared->width, shared->height, shared->initMap, shared->lockMap);
    _widgetsWidth = _mapData->width;
    _widgetsHeight = _mapData->height;
    widgets.assign(size_t(_widgetsWidth) * size_t(_widgetsHeight), 0);
    // AddWidgetCallBack returns the new listener count, so one less is its slot: 1 becomes 0 here.
    _widgetCallBackIndex = _mapData->AddWidgetCallBack(MakeListener()) - 1;
}

void NewCanPostTipsArea::UpdateMapData(int32_t x, int32_t y, int32_t state) {
    if (_mapData) _mapData->UpdateMapData(x, y, state);
}

}  // namespace Kiv
