/*
 * Answers how large a rect transform wants to be by asking the layout elements on its object. A
 * query first has those elements measure themselves on the axis, then picks one value by priority.
 * On a nested layout group the measuring queries the children through these same functions, so the
 * answer covers the subtree below it.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// The highest priority wins, and among equals the largest value. With 80 at priority 0, and 50 and
// 60 at priority 1, the result is 60. The fallback is returned when no element gives a value.
template <class F>
float Property(const RectTransform& rect, float fallback, F property) {
    GameObject* go = rect.gameObject();
    if (!go) return fallback;
    float value = fallback;
    int best = std::numeric_limits<int>::min();
    for (const auto& c : go->components()) {
        if (c->IsDestroyed()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        float v = property(*e);
        // A negative value means no opinion. It is skipped before the priority is compared, so a
        // LayoutElement left at -1 doesn't hide a graphic of lower priority.
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > best) {
            value = v;
            best = p;
        } else if (p == best && v > value) {
            value = v;
        }
    }
    return value;
}

// Goes through this object's components without descending itself; elements that depend on
// children ask for those on their own.
void Measure(const RectTransform& rect, int axis) {
    GameObject* go = rect.gameObject();
    if (!go) return;
    for (const auto& c : go->components()) {
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && !c->IsDestroyed()) {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
    }
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    Measure(rect, axis);
    return axis == 0 ? Property(rect, 0, [](const ILayoutElement& e) { return e.minWidth(); })
                     : Property(rect, 0, [](const ILayoutElement& e) { return e.minHeight(); });
}

// GetMinSize has already measured the axis, so the preferred values read next are fresh.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float min = GetMinSize(rect, axis);
    float pref =
        axis == 0 ? Property(rect, 0, [](const ILayoutElement& e) { return e.preferredWidth(); })
                  : Property(rect, 0, [](const ILayoutElement& e) { return e.preferredHeight(); });
    return std::max(min, pref);
}

// The result is a weight for sharing spare space, not a length; 0 takes no share.
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    Measure(rect, axis);
    return axis == 0
               ? Property(rect, 0, [](const ILayoutElement& e) { return e.flexibleWidth(); })
               : Property(rect, 0, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

float LayoutUtility::GetMinWidth(const RectTransform& rect) {
    return GetMinSize(rect, 0);
}
float LayoutUtility::GetPreferredWidth(const RectTransform& rect) {
    return GetPreferredSize(rect, 0);
}
float LayoutUtility::GetFlexibleWidth(const RectTransform& rect) {
    return GetFlexibleSize(rect, 0);
}
float LayoutUtility::GetMinHeight(const RectTransform& rect) {
    return GetMinSize(rect, 1);
}
float LayoutUtility::GetPreferredHeight(const RectTransform& rect) {
    return GetPreferredSize(rect, 1);
}
float LayoutUtility::GetFlexibleHeight(const RectTransform& rect) {
    return GetFlexibleSize(rect, 1);
}

}  // namespace Engine

#include "engine/core/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"

namespace Engine {
namespace {
// LayoutElement by name for templates; the layout queries are linked wherever it is used.
const bool kRegistered = [] {
    // The registered names drop the Value suffix of the fields, and priority goes by
    // layoutPriority, so data uses the same names as the Lua binding.
    TypeRegistry::Get()
        .Register<LayoutElement, Behaviour>("Engine.LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
    return true;
}();
}  // namespace
}  // namespace Engine
