#pragma once
// Lays its children out as equal cells, row by row or column by column from a start corner;
// the number of columns (or rows) is fixed or follows from the rect's size.
#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    std::string TypeName() const override { return "Engine.GridLayoutGroup"; }

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

protected:
    void CalculateAxis(int axis) override;

private:
    void CellCounts(int& x, int& y) const;
    void SetCellsAlongAxis(int axis);
};

}  // namespace Engine
