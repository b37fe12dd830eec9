#pragma once
// A scroll view whose content holds only the cells around the visible window. On every
// bounds update it compares the content with the view and asks its owner, through three
// callbacks, to fill a row at the end or the head or to release the first or last row; the
// content is shifted by the row's size so the remaining cells stay put on screen. The owner
// (a Lua screen) creates, pools and fills the cells; the list only picks the index and side.
// Indices start at 0. A row is constraintCount cells (the grid's fixed count, else 1); a grid
// also gives the row spacing and the cell size.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace UIWidget {

class UIReelScrollRect : public Engine::ScrollRect {
public:
    using HandleIRF = std::function<float(int index)>;
    using HandleIBRB = std::function<bool(int index, bool isend)>;
    using HandleIGRB = std::function<bool(int index, Engine::GameObject* cell)>;

    std::string TypeName() const override { return "UIWidget.UIReelScrollRect"; }

    HandleIRF onCellMeasure;
    HandleIBRB onCellWillUpdate;
    HandleIGRB onCellWillRecycled;

    bool verticalLayout = true;
    float fixedCellMeasure = 0;
    int constraintCount = 1;
    float cushionSpacing = 0;
    bool reverseDirection = false;
    int cellTailIndicator = 0;  // one past the last cell present
    int cellHeadIndicator = 0;  // the first cell present
    bool stopCellsCheck = false;
    int cellIndexMinimum = -1;
    int cellIndexMaximum = -1;

    Engine::RectTransform* get_content() const { return content.get(); }
    void set_content(Engine::RectTransform* rt);

    // Restarts the list for min..max (normal), or refills the present window in place.
    void RebuildChild(bool normal, int min, int max);
    void ClearCallBack();

    float OnCellMeasure(int index);
    bool DoCellUpdate(int index, bool end);
    bool DoCellRecycle(int index, bool end);
    Engine::GameObject* FindActiveCell(bool end) const;
    void ExamineLayout();
    // One bookkeeping move at most; true when the head or the tail changed.
    bool CheckCellBounds();
    void CellEndAppend();
    void CellEndTrim();
    void CellHeadTrim();
    void CellHeadInsert();
    void AdjustContentOffset(float measure, bool neg);

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool OnBoundsMeasured() override;

private:
    struct Pending {
        bool normal;
        int min, max;
    };
    void RunRebuild(bool normal, int min, int max);
    void RunPending();
    void Missing(unsigned bit, const char* name);

    bool _inCheck = false;  // a callback that scrolls or restarts must not re-enter a move
    bool _hasPending = false;
    bool _inPending = false;
    Pending _pending{};
    unsigned _warned = 0;  // missing callbacks already logged since the last restart
};

}  // namespace UIWidget
