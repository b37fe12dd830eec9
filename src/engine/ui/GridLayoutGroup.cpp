/*
 * Computes the size a grid of equal cells asks for and then places the children in it.
 * CalculateAxis reports the totals per axis; SetCellsAlongAxis later gets the cell counts from
 * CellCounts and positions the children along one axis. In flexible mode the height depends on the
 * width the rect already has, so the horizontal pass must be applied before the vertical size is
 * calculated.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<GridLayoutGroup, LayoutGroup>("Engine.GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    return true;
}();

// Rounds up, so a partly filled line counts: 7 children in lines of 3 give 9 / 3 = 3 lines.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}
}  // namespace

void GridLayoutGroup::CalculateAxis(int axis) {
    (void)kRegistered;
    int n = int(_children.size());
    int count = std::max(1, constraintCount);
    float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
    auto space = [&](int cells) {
        // There is one gap fewer than cells: 3 cells of 100 with spacing 10 and padding 20 give 20
        // + 330 - 10 = 340.
        return pad + (cellSize[axis] + spacing[axis]) * float(cells) - spacing[axis];
    };
    if (axis == 0) {
        int minColumns = 1, preferredColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = count;
        } else if (constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = CeilDiv(n, count);
        } else {
            // Aims at a roughly square grid: 7 children prefer 3 columns, while the minimum stays
            // at 1.
            preferredColumns = int(std::ceil(std::sqrt(float(n))));
        }
        SetTotals(0, space(minColumns), space(preferredColumns), -1);
    } else {
        int rows;
        if (constraint == Constraint::FixedColumnCount) {
            rows = CeilDiv(n, count);
        } else if (constraint == Constraint::FixedRowCount) {
            rows = count;
        } else {
            RectTransform* rt = Rect();
            float width = rt ? rt->rect().width : 0;
            float step = cellSize.x + spacing.x;
            // The last column needs no gap after it, so one spacing is added to the width: 320
            // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps float
            // error from losing a column that fits exactly.
            int columns = step > 0
                              ? std::max(1, int(std::floor((width - float(padding.horizontal()) +
                                                            spacing.x + 0.001f) /
                                                           step)))
                              : 1;
            rows = CeilDiv(n, columns);
        }
        SetTotals(1, space(rows), space(rows), -1);
    }
}

void GridLayoutGroup::CellCounts(int& x, int& y) const {
    int n = int(_children.size());
    int count = std::max(1, constraintCount);
    RectTransform* rt = Rect();
    Vector2 size = rt ? rt->rect().size() : Vector2();
    auto fit = [&](int axis) {
        float step = cellSize[axis] + spacing[axis];
        float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
        if (step <= 0) return INT_MAX;
        return std::max(1, int(std::floor((size[axis] - pad + spacing[axis] + 0.001f) / step)));
    };
    if (constraint == Constraint::FixedColumnCount) {
        x = count;
        y = CeilDiv(n, count);
    } else if (constraint == Constraint::FixedRowCount) {
        y = count;
        x = CeilDiv(n, count);
    } else {
        x = fit(0);
        y = fit(1);
    }
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = int(_children.size());
    if (n == 0) return;
    int cellsX = 1, cellsY = 1;
    CellCounts(cellsX, cellsY);
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = std::max(1, cellsX);
        // Counts the cells in use and not those that would fit: 3 children in room for 5 columns
        // occupy 3, so the alignment below centres or shifts the real block.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, std::max(1, CeilDiv(n, perMain)));
    } else {
        perMain = std::max(1, cellsY);
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, std::max(1, CeilDiv(n, perMain)));
    }
    int actual = axis == 0 ? actualX : actualY;
    float required = float(actual) * cellSize[axis] + float(actual - 1) * spacing[axis];
    float start = StartOffset(axis, required);
    int corner = int(startCorner);
    // The corner number holds both directions: odd means right, 2 and above means lower. LowerLeft
    // (2) thus flips y but not x.
    bool flip = axis == 0 ? corner % 2 == 1 : corner / 2 == 1;
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (startAxis == Axis::Horizontal) {
            // With 3 per row, child 4 lands in column 1 of row 1, counting from 0.
            posX = i % perMain;
            posY = i / perMain;
        } else {
            posX = i / perMain;
            posY = i % perMain;
        }
        int pos = axis == 0 ? posX : posY;
        // Mirrors within the cells in use: with 3 columns, position 0 becomes 2.
        if (flip) pos = actual - 1 - pos;
        // The child is given the cell size, whatever size it prefers itself.
        SetChildAlongAxis(*_children[size_t(i)], axis,
                          start + (cellSize[axis] + spacing[axis]) * float(pos), cellSize[axis]);
    }
}

}  // namespace Engine
