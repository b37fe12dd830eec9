/*
 * Rebuilds a subtree's layout in four passes: widths are measured and placed, then heights.
 * Measuring climbs from the leaves and placing descends from the root, and both skip inactive
 * objects with all they contain. Size fitters share this path: their late update starts a rebuild
 * at their own object, and the placing pass calls back into them to set the size.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<ContentSizeFitter, Behaviour>("Engine.ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    return true;
}();

// Components that are not Behaviours have no enabled state, so for them it is enough not to be
// destroyed.
bool Live(const Component& c) {
    auto* b = dynamic_cast<const Behaviour*>(&c);
    return !c.IsDestroyed() && (!b || b->isActiveAndEnabled());
}

// Leaves first, so a group reads its children's sizes after they measured themselves.
void Measure(RectTransform& rt, int axis) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (Transform* c : rt.children())
        if (auto* child = RectTransform::Of(c)) Measure(*child, axis);
    for (const auto& c : go->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !Live(*c)) continue;
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// The root first, so children are placed inside their parent's final rect.
void Place(RectTransform& rt, int axis) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    // Fitters run in a loop of their own before the groups, whatever the component order, because
    // a group on the same object divides up the size the fitter has just set.
    for (const auto& c : go->components()) {
        if (!Live(*c)) continue;
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c.get()))
            axis == 0 ? fitter->SetLayoutHorizontal() : fitter->SetLayoutVertical();
    }
    for (const auto& c : go->components()) {
        if (!Live(*c)) continue;
        if (auto* group = dynamic_cast<LayoutGroup*>(c.get()))
            axis == 0 ? group->SetLayoutHorizontal() : group->SetLayoutVertical();
    }
    for (Transform* c : rt.children())
        if (auto* child = RectTransform::Of(c)) Place(*child, axis);
}

}  // namespace

// Widths must be final before heights are measured, since a height can depend on the width, as
// with wrapped text.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Measure(root, 0);
    Place(root, 0);
    Measure(root, 1);
    Place(root, 1);
}

void ContentSizeFitter::LateUpdate() {
    if (auto* rt = RectTransform::Of(gameObject()))
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

// Unconstrained leaves the axis untouched, so one axis can follow the content while the other
// keeps its size.
void ContentSizeFitter::Fit(int axis) {
    auto* rt = RectTransform::Of(gameObject());
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                          : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace Engine
