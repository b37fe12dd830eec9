/*
 * Measures and places the children of layout groups one axis at a time, 0 for width and 1 for
 * height. Measuring collects the children that take part and folds their sizes into a minimum,
 * preferred and flexible total; placing compares those totals with the rect's current size and
 * hands out the space. Placing reuses the child list and totals of the last measuring, so an axis
 * must be measured before it is placed. Rows and columns share one algorithm and differ in which
 * axis the children run along.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& r = TypeRegistry::Get();
    r.Register<LayoutGroup, Behaviour>("Engine.LayoutGroup")
        .Field("childAlignment", &LayoutGroup::childAlignment);
    r.Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>(
         "Engine.HorizontalOrVerticalLayoutGroup")
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    r.Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(
        "Engine.HorizontalLayoutGroup");
    r.Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.VerticalLayoutGroup");
    return true;
}();

// One enabled LayoutElement with the flag is enough to leave the object out; a disabled or
// destroyed one has no say.
bool Ignored(const GameObject* go) {
    for (const auto& c : go->components()) {
        auto* e = dynamic_cast<LayoutElement*>(c.get());
        if (e && !c->IsDestroyed() && e->isActiveAndEnabled() && e->ignoreLayout) return true;
    }
    return false;
}
}  // namespace

RectTransform* LayoutGroup::Rect() const {
    return RectTransform::Of(gameObject());
}

// The list holds raw pointers, so it is rebuilt at every measuring and should not be relied on
// after children change. Without a rect transform it stays empty.
void LayoutGroup::CollectChildren() {
    _children.clear();
    RectTransform* rt = Rect();
    if (!rt) return;
    for (Transform* t : rt->children()) {
        auto* child = RectTransform::Of(t);
        if (child && t->gameObject()->activeInHierarchy() && !Ignored(t->gameObject()))
            _children.push_back(child);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    CalculateAxis(0);
}

void LayoutGroup::CalculateLayoutInputVertical() {
    CollectChildren();  // heights may be asked alone (a script reading the layout size)
    CalculateAxis(1);
}

// Preferred is raised to at least min, which keeps the divisor of the interpolation in
// SetChildrenAlongAxis from being negative.
void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    _min[axis] = min;
    _preferred[axis] = std::max(min, preferred);
    _flexible[axis] = flexible;
}

void LayoutGroup::LateUpdate() {
    if (RectTransform* rt = Rect()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Reads the anchor as a 3 by 3 grid numbered row by row: value 5 is column 2 and row 1, giving
    // 1.0 across and 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rt = Rect();
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rt ? rt->rect().size()[axis] : 0;
    // With width 200, padding 10 on both sides and 100 required, the surplus is 80, so centred
    // content starts at 10 + 40 = 50. A negative surplus moves centred or far-aligned content back
    // past the padding.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) +
           surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Anchored to the parent's left (x) or top (y) edge.
    Vector2 aMin = child.anchorMin(), aMax = child.anchorMax();
    // Equal anchors on the axis make sizeDelta the size itself, whatever the parent's size.
    aMin[axis] = aMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.set_anchorMin(aMin);
    child.set_anchorMax(aMax);
    Vector2 sd = child.sizeDelta();
    sd[axis] = size;
    child.set_sizeDelta(sd);
    Vector2 p = child.anchoredPosition();
    // y grows upwards, so a distance from the top edge turns negative: pos 10, size 40 and pivot
    // 0.5 give -10 - 20 = -30.
    p[axis] =
        axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1 - child.pivot()[axis]);
    child.set_anchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // A size the group doesn't control counts as both minimum and preferred, so it never shrinks
    // in the totals.
    if (!control) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateAxis(int axis) {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    // True for width in a row and for height in a column: sizes add up along that axis, while
    // across it the largest child counts.
    bool along = (axis == 1) == _vertical;
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    for (RectTransform* child : _children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (along) {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        } else {
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
    }
    // The loop added one gap per child, one too many. Padding 20, spacing 10 and preferred sizes
    // 50 and 30 give 20 + 60 + 40 - 10 = 110.
    if (along && !_children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    RectTransform* rt = Rect();
    if (!rt) return;
    float size = rt->rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool along = (axis == 1) == _vertical;
    if (!along) {
        float inner =
            size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : _children) {
            float min, preferred, flexible;
            ChildSizes(*child, axis, min, preferred, flexible);
            // With 100 inside the padding and a preferred size of 60, a flexible child gets 100
            // and an inflexible one 60.
            float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float inCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + inCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float multiplier = 0;
    float surplus = size - _preferred[axis];
    // Spare space either shifts the whole row by the alignment or is shared by flexible weight.
    // Size 300, preferred 200 and total weight 2 give 50 for each unit of weight.
    if (surplus > 0) {
        if (_flexible[axis] == 0)
            pos = StartOffset(
                axis, _preferred[axis] - static_cast<float>(axis == 0 ? padding.horizontal()
                                                                      : padding.vertical()));
        else
            multiplier = surplus / _flexible[axis];
    }
    float lerp = 0;
    // Equal totals would divide by zero. Otherwise every child moves the same fraction from
    // minimum to preferred: totals 100 and 200 in a size of 150 give 0.5.
    if (_min[axis] != _preferred[axis])
        lerp = std::clamp((size - _min[axis]) / (_preferred[axis] - _min[axis]), 0.0f, 1.0f);
    for (RectTransform* child : _children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * lerp + flexible * multiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float inCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + inCell);
        }
        pos += childSize + spacing;
    }
}

}  // namespace Engine
