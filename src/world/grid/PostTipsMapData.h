#pragma once
// The placement grid: one value per cell that Lua writes (free, locked or taken), a 9-bit mask
// per cell saying which of the cell and its eight neighbours are taken, and the listeners told
// of every recomputed mask. Masks are recomputed only around the cells that changed unless
// onlyUpdateChange is off. One process-wide instance (Instance); overlays may make their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "util/Util.h"
#include "world/grid/EdgeNullState.h"

namespace Kiv {

class PostTipsMapData : public Engine::Object {
public:
    PostTipsMapData() = default;
    std::string TypeName() const override { return "Kiv.PostTipsMapData"; }

    static std::shared_ptr<PostTipsMapData> Instance();

    // Bit of each offset (dx, dy) in a mask, rows from the top left (dy = +1) down.
    static int32_t Bit(int dx, int dy) { return 1 << ((1 - dy) * 3 + (dx + 1)); }

    int32_t width = 0;
    int32_t height = 0;
    int32_t initMap = 0;
    int32_t lockMap = -1;
    int32_t maxWidget = 511;
    bool onlyUpdateChange = true;

    virtual void InitMapData(int32_t w, int32_t h, int32_t initMapData, int32_t lockMapData);
    // The value; past the size it logs and answers lockMap, a negative coordinate throws.
    virtual int32_t GetMapData(int32_t w, int32_t h);
    virtual void UpdateMapData(int32_t w, int32_t h, int32_t state);
    // The recompute of every mask that the recorded changes touch (or of all of them).
    virtual void UpdateWidget();

    void UpdateMapDatas(const std::vector<int32_t>& xDatas, const std::vector<int32_t>& yDatas,
                        int32_t state);
    void ResetMapData();
    int32_t GetWidget(int32_t x, int32_t y) const;
    bool CheckMapDataNull(int32_t w, int32_t h, int32_t widthOffset, int32_t heightOffset);
    bool NeedChangeWidget(int32_t w, int32_t h) const;
    void UpdateWidget(int32_t x, int32_t y, int32_t widget);
    void ClearChangeDatas();
    void SetCallbackUpdate(bool isNeedCallback) { _needCallback = isNeedCallback; }

    // Listeners get [x, y] of each recomputed cell. Add answers the entry count afterwards.
    int32_t AddWidgetCallBack(Util::VoidDelegateXArgs callback);
    void RemoveWidgetCallBack(int32_t index);
    void ClearWidgetCallBack();
    int32_t WidgetCallBackCount() const {
        return static_cast<int32_t>(_changeWidgetCallBack.size());
    }

    // Bit set for every occupied position of the 3x3 block around (x, y).
    EdgeNullState GetEdgeNullState(int32_t x, int32_t y);

    // Inside the size and the storage (Lua may write width and height without InitMapData).
    bool Inside(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height && Index(x, y) < _postMapData.size();
    }
    // Inside the grid and free or locked (read through GetMapData, so overrides count).
    bool IsEmpty(int32_t x, int32_t y);
    const std::vector<ChangeData>& changeDatas() const { return _changeDataStruct; }

protected:
    size_t Index(int32_t x, int32_t y) const { return size_t(x) * size_t(height) + size_t(y); }
    int32_t StoredValue(int32_t x, int32_t y) const;

    std::vector<int32_t> _postMapData;  // [width, height], x major
    std::vector<int32_t> _widgetList;
    std::vector<int32_t> _changeDatas;
    std::vector<ChangeData> _changeDataStruct;
    bool _needCallback = true;
    std::vector<Util::VoidDelegateXArgs> _changeWidgetCallBack;
    bool _isModifyDatas = false;
    bool _hasChangeData = false;
    EdgeNullState _edgeNullState;
};

}  // namespace Kiv
