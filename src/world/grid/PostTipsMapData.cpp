/*
 * Stores a value for each cell and derives from it a mask of which positions in the surrounding 3
 * by 3 block are occupied. Writing a value only records the change; UpdateWidget without arguments
 * later recomputes the affected masks, tells the listeners and clears the record. Values, change
 * flags and masks are parallel arrays under one index, so InitMapData sizes them together. Readers
 * of stored masks therefore see the state of the last recompute.
 */
#include "world/grid/PostTipsMapData.h"

#include <mutex>
#include <stdexcept>

#include "util/Debugger.h"

namespace Kiv {

std::shared_ptr<PostTipsMapData> PostTipsMapData::Instance() {
    static std::mutex lock;
    static std::shared_ptr<PostTipsMapData> instance;
    // Covers creating and fetching the pointer only; work on the grid itself is not under this
    // lock.
    std::lock_guard<std::mutex> guard(lock);
    if (!instance) instance = std::make_shared<PostTipsMapData>();
    return instance;
}

void PostTipsMapData::InitMapData(int32_t w, int32_t h, int32_t initMapData, int32_t lockMapData) {
    try {
        if (w < 0 || h < 0) throw std::invalid_argument("negative grid size");
        // Widened before multiplying: 50000 by 50000 is 2.5 billion, more than an int32_t can
        // hold.
        const size_t cells = size_t(w) * size_t(h);
        // Built aside first, so a size that cannot be made leaves the old grid whole.
        std::vector<int32_t> values(cells, initMapData);
        std::vector<int32_t> changes(cells, 0);
        std::vector<int32_t> widgets;
        // With an unchanged size the old mask buffer is reused; either way the masks are zeroed
        // below.
        if (w != width || h != height || _widgetList.size() != cells)
            widgets.assign(cells, 0);
        else
            widgets = std::move(_widgetList);
        std::fill(widgets.begin(), widgets.end(), 0);
        // The allocations are done by now, so the assignments from here on cannot fail halfway and
        // leave arrays of different sizes.
        width = w;
        height = h;
        initMap = initMapData;
        lockMap = lockMapData;
        _postMapData = std::move(values);
        _changeDatas = std::move(changes);
        _widgetList = std::move(widgets);
    } catch (const std::exception& e) {
        Debugger::LogError("PostTipsMapData.InitMapData - width {0}, height {1} - {2}", w, h,
                           e.what());
    }
}

int32_t PostTipsMapData::StoredValue(int32_t x, int32_t y) const {
    if (!Inside(x, y))
        throw std::out_of_range("PostTipsMapData: cell (" + std::to_string(x) + ", " +
                                std::to_string(y) + ") is outside the grid's " +
                                std::to_string(_postMapData.size()) +
                                " cells; size it with InitMapData");
    return _postMapData[Index(x, y)];
}

// The far edges are tested first and answer lockMap with a logged error: in a grid 20 wide, column
// 20 reads as locked. Negative indices that pass those tests throw instead.
int32_t PostTipsMapData::GetMapData(int32_t w, int32_t h) {
    if (w >= width) {
        Debugger::LogError("获取的宽度值超过地图数据宽度");
        return lockMap;
    }
    if (h >= height) {
        Debugger::LogError("获取的宽度值超过地图数据高度");
        return lockMap;
    }
    if (w < 0 || h < 0)
        throw std::out_of_range("PostTipsMapData.GetMapData: index out of range (" +
                                std::to_string(w) + ", " + std::to_string(h) + ")");
    return StoredValue(w, h);
}

void PostTipsMapData::UpdateMapData(int32_t w, int32_t h, int32_t state) {
    if (!Inside(w, h)) {
        Debugger::LogInfo("PostTipsMapData.UpdateMapData - w = {0}, h = {1}", w, h);
        return;
    }
    const size_t i = Index(w, h);
    // Writing the value already present records nothing and so causes no recompute.
    if (_postMapData[i] == state) return;
    _postMapData[i] = state;
    // The flag keeps a cell from being listed twice when it is written several times between
    // recomputes.
    if (_changeDatas[i] == 0) _changeDataStruct.push_back({w, h});
    _changeDatas[i] = 1;
    // A new change has not been spread to its neighbours yet, so the next recompute must do that
    // again.
    _isModifyDatas = false;
    _hasChangeData = true;
}

void PostTipsMapData::UpdateMapDatas(const std::vector<int32_t>& xDatas,
                                     const std::vector<int32_t>& yDatas, int32_t state) {
    // Pairs only: a shorter y list would otherwise be read past its end.
    if (xDatas.size() != yDatas.size())
        throw std::invalid_argument(
            "PostTipsMapData.UpdateMapDatas: " + std::to_string(xDatas.size()) + " x values but " +
            std::to_string(yDatas.size()) + " y values");
    for (size_t i = 0; i < xDatas.size(); ++i) UpdateMapData(xDatas[i], yDatas[i], state);
}

void PostTipsMapData::ResetMapData() {
    std::fill(_postMapData.begin(), _postMapData.end(), initMap);
}

// Reads the stored mask, which is 0 until the first recompute and outside the grid;
// GetEdgeNullState works it out afresh.
int32_t PostTipsMapData::GetWidget(int32_t x, int32_t y) const {
    if (!Inside(x, y) || _widgetList.size() <= Index(x, y)) return 0;
    return _widgetList[Index(x, y)];
}

bool PostTipsMapData::IsEmpty(int32_t x, int32_t y) {
    // Outside counts as occupied, and testing it first spares GetMapData its error log or
    // exception. A locked cell, by contrast, counts as empty.
    if (!Inside(x, y)) return false;
    const int32_t v = GetMapData(x, y);
    return v == initMap || v == lockMap;
}

bool PostTipsMapData::CheckMapDataNull(int32_t w, int32_t h, int32_t widthOffset,
                                       int32_t heightOffset) {
    return IsEmpty(w + widthOffset, h + heightOffset);
}

bool PostTipsMapData::NeedChangeWidget(int32_t w, int32_t h) const {
    return Inside(w, h) && _changeDatas[Index(w, h)] == 1;
}

EdgeNullState PostTipsMapData::GetEdgeNullState(int32_t x, int32_t y) {
    // Starts full and takes away the bit of each empty position. For the corner cell (0, 0) of an
    // otherwise empty grid, four positions lie inside and lose their bits, and the five outside
    // keep theirs.
    int32_t mask = maxWidget;
    for (int dy = 1; dy >= -1; --dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (IsEmpty(x + dx, y + dy)) mask -= Bit(dx, dy);
    _edgeNullState.widget = mask;
    return _edgeNullState;
}

void PostTipsMapData::UpdateWidget(int32_t x, int32_t y, int32_t widget) {
    if (!Inside(x, y)) return;
    // Stored before the listeners run, so one that asks for this cell's mask gets the new one.
    _widgetList[Index(x, y)] = widget;
    if (!_needCallback) return;
    const std::vector<Engine::Value> args{Engine::Value(x), Engine::Value(y)};
    // By index, on a copy of each entry: a listener may add, remove or clear entries.
    for (size_t i = 0; i < _changeWidgetCallBack.size(); ++i) {
        auto callback = _changeWidgetCallBack[i];
        if (callback) callback(args);
    }
}

void PostTipsMapData::UpdateWidget() {
    if (!_hasChangeData) return;
    // A changed cell is part of its neighbours' masks too, so (5, 5) marks the nine cells from 4
    // to 6 on both axes. Walking the list of written cells, not the flags, stops marks from
    // spreading further from cells just marked.
    if (onlyUpdateChange && !_isModifyDatas) {
        for (const ChangeData& c : _changeDataStruct)
            for (int32_t x = c.w - 1; x <= c.w + 1; ++x)
                for (int32_t y = c.h - 1; y <= c.h + 1; ++y)
                    if (Inside(x, y)) _changeDatas[Index(x, y)] = 1;
        _isModifyDatas = true;
    }
    // The cells are picked before any listener runs; what a listener writes meanwhile is
    // recorded and then cleared with the rest, as every recompute ends.
    std::vector<ChangeData> cells;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            if (Inside(x, y) && (!onlyUpdateChange || _changeDatas[Index(x, y)] == 1))
                cells.push_back({x, y});
    for (const ChangeData& c : cells) {
        if (!Inside(c.w, c.h)) continue;  // a listener resized the grid
        // The mask is computed at this moment, so it includes values that earlier listeners wrote
        // during the same pass.
        UpdateWidget(c.w, c.h, GetEdgeNullState(c.w, c.h).widget);
    }
    ClearChangeDatas();
}

void PostTipsMapData::ClearChangeDatas() {
    _changeDatas.assign(_postMapData.size(), 0);
    _changeDataStruct.clear();
    _isModifyDatas = false;
    _hasChangeData = false;
}

// Returns the count after adding, one more than the slot that RemoveWidgetCallBack expects.
int32_t PostTipsMapData::AddWidgetCallBack(Util::VoidDelegateXArgs callback) {
    _changeWidgetCallBack.push_back(std::move(callback));
    return static_cast<int32_t>(_changeWidgetCallBack.size());
}

void PostTipsMapData::RemoveWidgetCallBack(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(_changeWidgetCallBack.size()))
        _changeWidgetCallBack[size_t(index)] = nullptr;
}

void PostTipsMapData::ClearWidgetCallBack() {
    // Slots start again from the beginning after this, so those handed out earlier must not be
    // used any more.
    _changeWidgetCallBack.clear();
}

}  // namespace Kiv
