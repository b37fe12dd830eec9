#pragma once
// Lays out the active child rect transforms of its object (those without an ignoring
// LayoutElement) and tells the layout what size it wants for them. The horizontal and vertical
// groups put the children in a row or a column: each child gets its minimum size, its
// preferred size as space allows, and a share of what is left by its flexible size; padding,
// spacing and the child alignment place the row in the rectangle. Layout runs late in every
// frame and at once through LayoutRebuilder.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/Text.h"

namespace Engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour, public ILayoutElement {
public:
    std::string TypeName() const override { return "Engine.LayoutGroup"; }

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    float minWidth() const override { return _min[0]; }
    float preferredWidth() const override { return _preferred[0]; }
    float flexibleWidth() const override { return _flexible[0]; }
    float minHeight() const override { return _min[1]; }
    float preferredHeight() const override { return _preferred[1]; }
    float flexibleHeight() const override { return _flexible[1]; }

    const std::vector<RectTransform*>& rectChildren() const { return _children; }

protected:
    void LateUpdate() override;
    virtual void CalculateAxis(int axis) = 0;
    void CollectChildren();
    RectTransform* Rect() const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    void SetTotals(int axis, float min, float preferred, float flexible);
    // Places the child at pos from the parent's left (x) or top (y) edge with the given size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

    std::vector<RectTransform*> _children;
    float _min[2] = {0, 0}, _preferred[2] = {0, 0}, _flexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void CalculateAxis(int axis) override;
    void SetChildrenAlongAxis(int axis);

private:
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                    float& flexible) const;
    bool _vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    std::string TypeName() const override { return "Engine.HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    std::string TypeName() const override { return "Engine.VerticalLayoutGroup"; }
};

}  // namespace Engine
