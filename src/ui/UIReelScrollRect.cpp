/*
 * Keeps only the cells near the view alive in a scrolling list and has callbacks fill and recycle
 * them. The live cells are the indices from cellHeadIndicator up to, but not including,
 * cellTailIndicator. Each bounds measurement adds or removes at most one row at one end and shifts
 * the content to make up for it. RebuildChild sets the index range and restarts or refreshes the
 * window. Callbacks can re-enter this code, so _inCheck blocks nested checks and postpones
 * restarts until the current move is over.
 */
#include "ui/UIReelScrollRect.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "util/Debugger.h"

namespace UIWidget {

namespace {
const bool g_registered = (UIReelScrollRect::RegisterType(), true);

// Bits of UIReelScrollRect::_warned.
constexpr unsigned kWarnMeasure = 1, kWarnUpdate = 2, kWarnRecycle = 4;
}  // namespace

void UIReelScrollRect::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIReelScrollRect, Engine::ScrollRect>("UIWidget.UIReelScrollRect")
            .Field("verticalLayout", &UIReelScrollRect::verticalLayout)
            .Field("fixedCellMeasure", &UIReelScrollRect::fixedCellMeasure)
            .Field("reverseDirection", &UIReelScrollRect::reverseDirection);
    });
}

void UIReelScrollRect::Awake() {
    (void)g_registered;
    cellHeadIndicator = cellTailIndicator = 0;
    // With -1 as the maximum DoCellUpdate refuses index 0, so no cell is requested before
    // RebuildChild has set a range.
    cellIndexMinimum = cellIndexMaximum = -1;
    if (content) ExamineLayout();
}

void UIReelScrollRect::OnDestroy() {
    ClearCallBack();
    ScrollRect::OnDestroy();
}

void UIReelScrollRect::set_content(Engine::RectTransform* rt) {
    content = Engine::WeakRef<Engine::RectTransform>(rt);
    ExamineLayout();
}

void UIReelScrollRect::ClearCallBack() {
    onCellMeasure = nullptr;
    onCellWillUpdate = nullptr;
    onCellWillRecycled = nullptr;
}

void UIReelScrollRect::Missing(unsigned bit, const char* name) {
    // Once per restart: the bookkeeping asks again on every bounds update.
    if (_warned & bit) return;
    _warned |= bit;
    Kiv::Debugger::LogError("UIReelScrollRect {0}: {1} is not set",
                            gameObject() ? gameObject()->name() : std::string(), name);
}

float UIReelScrollRect::OnCellMeasure(int index) {
    // A fixed size wins over the callback; ExamineLayout sets it from the cell size when the
    // content has a grid.
    if (fixedCellMeasure > 0) return fixedCellMeasure;
    if (!onCellMeasure) {
        Missing(kWarnMeasure, "cellMeasure");
        return 0;
    }
    return onCellMeasure(index);
}

bool UIReelScrollRect::DoCellUpdate(int index, bool end) {
    // Refusing an index outside the data is what ends the append and insert loops at either end of
    // the list.
    if (index < cellIndexMinimum || index > cellIndexMaximum) return false;
    if (!onCellWillUpdate) {
        Missing(kWarnUpdate, "cellWillUpdate");
        return false;
    }
    return onCellWillUpdate(index, end);
}

bool UIReelScrollRect::DoCellRecycle(int index, bool end) {
    Engine::GameObject* cell = FindActiveCell(end);
    if (!cell) return false;
    if (!onCellWillRecycled) {
        Missing(kWarnRecycle, "cellWillRecycled");
        return false;
    }
    // The cell is the outermost active child, so the handler has to deactivate it or take it out
    // of the content; otherwise the next search finds the same one.
    return onCellWillRecycled(index, cell);
}

Engine::GameObject* UIReelScrollRect::FindActiveCell(bool end) const {
    Engine::RectTransform* c = content.get();
    if (!c) return nullptr;
    int n = c->childCount();
    for (int k = 0; k < n; ++k) {
        Engine::Transform* t = c->GetChild(end ? n - 1 - k : k);
        Engine::GameObject* go = t ? t->gameObject() : nullptr;
        if (go && !go->IsDestroyed() && go->activeSelf()) return go;
    }
    return nullptr;
}

// Derives the cells per row and the spacing from the layout on the content. A flexible grid counts
// as one cell per row, and negative spacing counts as 0.
void UIReelScrollRect::ExamineLayout() {
    constraintCount = 1;
    cushionSpacing = 0;
    Engine::RectTransform* c = content.get();
    Engine::GameObject* go = c ? c->gameObject() : nullptr;
    if (!go) return;
    if (auto grid = go->GetComponent<Engine::GridLayoutGroup>()) {
        // A row is the grid's fixed column or row count; cells all have the grid's size.
        if (grid->constraint != Engine::GridLayoutGroup::Constraint::Flexible)
            constraintCount = std::max(1, grid->constraintCount);
        cushionSpacing = std::max(0.0f, verticalLayout ? grid->spacing.y : grid->spacing.x);
        fixedCellMeasure = verticalLayout ? grid->cellSize.y : grid->cellSize.x;
        return;
    }
    if (auto group = go->GetComponent<Engine::HorizontalOrVerticalLayoutGroup>())
        cushionSpacing = std::max(0.0f, group->spacing);
}

bool UIReelScrollRect::OnBoundsMeasured() {
    // Cell callbacks can change the layout and bring another measurement here in the middle of a
    // move; the indicators are only half updated then.
    if (_inCheck || stopCellsCheck) return false;
    _inCheck = true;
    bool changed = CheckCellBounds();
    _inCheck = false;
    if (_hasPending) {
        RunPending();
        changed = true;
    }
    return changed;
}

// Makes at most one move per call, the tail tests coming first. A row is trimmed only if the
// content still covers the view without it: with the view's low edge at 0, cells of 50 and spacing
// 10, a content edge at -70 is trimmed since 0 > -10, while one at -60 stays. So a trim does not
// call for an append straight away.
bool UIReelScrollRect::CheckCellBounds() {
    const Engine::Bounds& view = viewBounds();
    const Engine::Bounds& cont = contentBounds();
    // Horizontal lists run the same tests on x negated, so the head is the left side.
    float vMin, vMax, cMin, cMax;
    if (verticalLayout) {
        vMin = view.min().y, vMax = view.max().y, cMin = cont.min().y, cMax = cont.max().y;
    } else {
        // Negation swaps the edges: a view from 0 to 300 becomes -300 to 0, with the right side as
        // the low, tail end.
        vMin = -view.max().x, vMax = -view.min().x, cMin = -cont.max().x, cMax = -cont.min().x;
    }
    const int head = cellHeadIndicator, tail = cellTailIndicator;
    const float s = cushionSpacing;
    if (vMin < cMin)
        CellEndAppend();
    else if (vMin > cMin + OnCellMeasure(cellTailIndicator - 1) + s)
        CellEndTrim();
    else if (vMax < cMax - OnCellMeasure(cellHeadIndicator) - s)
        CellHeadTrim();
    else if (cMax < vMax)
        CellHeadInsert();
    else
        return false;
    // A refused callback leaves both indicators alone, and then nothing is reported as changed.
    return head != cellHeadIndicator || tail != cellTailIndicator;
}

void UIReelScrollRect::CellEndAppend() {
    float m = 0;
    for (int k = 0; k < constraintCount; ++k) {
        if (!DoCellUpdate(cellTailIndicator, true)) break;
        // The largest cell gives the size of the row. m stays 0 unless the direction is reversed,
        // and AdjustContentOffset ignores 0, so a normal list is not shifted by changes at its
        // tail.
        if (reverseDirection) m = std::max(m, OnCellMeasure(cellTailIndicator));
        ++cellTailIndicator;
    }
    AdjustContentOffset(m, true);
}

void UIReelScrollRect::CellEndTrim() {
    // A last row that is only partly filled holds (count mod constraintCount) cells.
    int count = constraintCount;
    int rest =
        constraintCount > 0 ? (cellIndexMaximum - cellIndexMinimum + 1) % constraintCount : 0;
    // With 10 cells in rows of 3 and the tail at 10, rest is 1 and only cell 9 goes. With 9 cells
    // rest is 0 and a full row of 3 goes.
    if (cellTailIndicator > cellIndexMaximum && rest > 0) count = rest;
    float m = 0;
    for (int k = 0; k < count; ++k) {
        int i = cellTailIndicator - 1;
        if (!DoCellRecycle(i, true)) break;
        // Moves only after the recycling succeeded, so the window still matches the live cells if
        // the loop breaks off.
        cellTailIndicator = i;
        if (reverseDirection) m = std::max(m, OnCellMeasure(i));
    }
    if (m > 0) AdjustContentOffset(m, false);
}

void UIReelScrollRect::CellHeadTrim() {
    float m = 0;
    for (int k = 0; k < constraintCount; ++k) {
        int i = cellHeadIndicator;
        if (!DoCellRecycle(i, false)) break;
        cellHeadIndicator = i + 1;
        if (!reverseDirection) m = std::max(m, OnCellMeasure(i));
    }
    // Removing the head row pulls the remaining cells towards the head; the shift the other way
    // keeps them in place on screen. CellHeadInsert does the opposite.
    AdjustContentOffset(m, true);
}

void UIReelScrollRect::CellHeadInsert() {
    float m = 0;
    for (int k = 0; k < constraintCount; ++k) {
        int i = cellHeadIndicator - 1;
        // Fails below the minimum index, so inserting stops at the first cell of the data.
        if (!DoCellUpdate(i, false)) break;
        cellHeadIndicator = i;
        if (!reverseDirection) m = std::max(m, OnCellMeasure(i));
    }
    AdjustContentOffset(m, false);
}

void UIReelScrollRect::AdjustContentOffset(float measure, bool neg) {
    if (measure <= 0) return;
    float d = measure + cushionSpacing;
    if (neg) d = -d;
    // Horizontal shifts have the opposite sign, matching the negated x in CheckCellBounds. A
    // measure of 50 with spacing 10 and neg moves the content by -60 in y or +60 in x.
    ShiftContent(verticalLayout ? Engine::Vector2(0, d) : Engine::Vector2(-d, 0));
}

void UIReelScrollRect::RebuildChild(bool normal, int min, int max) {
    // From inside a cell callback the restart waits until the current move is over.
    if (_inCheck) {
        _hasPending = true;
        // There is one slot, so a later request replaces an earlier one that has not run yet.
        _pending = {normal, min, max};
        return;
    }
    RunRebuild(normal, min, max);
    RunPending();
}

void UIReelScrollRect::RunPending() {
    // A script that restarts from every callback would never end; a few rounds are plenty.
    if (_inPending) return;  // the outer loop takes it
    _inPending = true;
    for (int round = 0; _hasPending && round < 4; ++round) {
        _hasPending = false;
        // Callbacks in this run may set _hasPending again, which is why the flag is cleared
        // beforehand.
        RunRebuild(_pending.normal, _pending.min, _pending.max);
    }
    if (_hasPending) {
        _hasPending = false;
        Kiv::Debugger::LogError("UIReelScrollRect {0}: RebuildChild keeps restarting itself",
                                gameObject() ? gameObject()->name() : std::string());
    }
    _inPending = false;
}

void UIReelScrollRect::RunRebuild(bool normal, int min, int max) {
    StopMovement();
    _warned = 0;
    // Held while cells are recycled and the layout is rebuilt, so measurements are ignored and a
    // RebuildChild from a callback is queued.
    _inCheck = true;
    // The cells as they are now: a callback may deactivate or destroy them while we walk.
    std::vector<Engine::WeakRef<Engine::GameObject>> cells;
    if (Engine::RectTransform* c = content.get()) {
        for (int k = 0; k < c->childCount(); ++k) {
            Engine::Transform* t = c->GetChild(k);
            if (t && t->gameObject() && t->gameObject()->activeSelf())
                cells.emplace_back(t->gameObject());
        }
    }
    // Active children are taken to be in index order, the first one being the head cell.
    int index = cellHeadIndicator;
    for (auto& cell : cells) {
        Engine::GameObject* go = cell.get();
        if (!go || !go->activeSelf()) continue;
        if (onCellWillRecycled)
            onCellWillRecycled(index, go);
        else
            Missing(kWarnRecycle, "cellWillRecycled");
        ++index;
    }
    // Measure the emptied content now, so the move below sees where the cells went.
    if (Engine::RectTransform* c = content.get())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*c);
    // max < min means an empty list. The maximum is still set to min below, so this flag is what
    // keeps bounds checks from asking for that cell.
    stopCellsCheck = max < min;
    cellIndexMinimum = min;
    cellIndexMaximum = max < min ? min : max;
    if (normal) {
        // Head equal to tail is an empty window; the bounds checks then fill it row by row.
        cellHeadIndicator = cellTailIndicator = min;
        // Released before the position is set, so measurements caused by the move can already add
        // cells.
        _inCheck = false;
        if (verticalLayout)
            set_verticalNormalizedPosition(reverseDirection ? 0.0f : 1.0f);
        else
            set_horizontalNormalizedPosition(reverseDirection ? 1.0f : 0.0f);
    } else {
        // Only a window the data no longer covers starts again at min; a tail one past the
        // maximum is the normal state with the last cell shown.
        if (cellHeadIndicator < min || cellHeadIndicator > cellIndexMaximum)
            cellHeadIndicator = min;
        if (cellTailIndicator < min || cellTailIndicator > cellIndexMaximum + 1)
            cellTailIndicator = min;
        // A shrunken list can reset just one end: with head 5, tail 10 and a new maximum of 6, the
        // tail goes to 0 while the head stays 5, so both start again at min.
        if (cellHeadIndicator > cellTailIndicator) cellHeadIndicator = cellTailIndicator = min;
        // The cells were all recycled above, so the kept window is requested again in ascending
        // order, each at the tail end.
        if (cellHeadIndicator < cellTailIndicator && max >= min)
            for (int i = cellHeadIndicator; i < cellTailIndicator; ++i) DoCellUpdate(i, true);
        _inCheck = false;
    }
}

}  // namespace UIWidget
