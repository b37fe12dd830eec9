/*
 * Derives a rectangle from the parent's rectangle, two anchors, a pivot and a size delta,
 * computing it afresh on every request. The anchored position is likewise derived, by subtracting
 * the anchor reference from the stored local position. Changes to anchors, pivot and size run
 * through Relayout, which saves the anchored positions of the subtree, makes the change and writes
 * them back. The offset setters and SetSizeWithCurrentAnchors build on those setters. A static
 * initialiser at the end registers the canvas types by name.
 */
#include "engine/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

std::shared_ptr<GameObject> RectTransform::CreateGameObject(std::string name, Transform* parent) {
    auto go = GameObject::Create(std::move(name), std::make_shared<RectTransform>());
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

RectTransform* RectTransform::Of(const GameObject* go) {
    return go ? Of(go->transform()) : nullptr;
}

// Calls the parent's rect(), which asks for its own parent's rectangle in turn, so the cost grows
// with depth until an ancestor without a RectTransform parent ends the chain.
Rect RectTransform::parentRect() const {
    if (auto* p = Of(parent())) return p->rect();
    return {};
}

// The anchor span takes a share of the parent's size and sizeDelta adds to it. In a parent 200
// wide, anchors at 0.25 and 0.75 with a sizeDelta of 10 give 200 * 0.5 + 10 = 110, and a pivot of
// 0.5 puts the left edge at -55.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vector2 size = Vector2::Scale(pr.size(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// The result is in the parent's local space. For a parent from x = -100 to 100, anchors 0 and 1
// and a pivot of 0.25 give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    Vector2 a = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return pr.min() + Vector2::Scale(pr.size(), a);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& lp = localPosition();
    return Vector2(lp.x, lp.y) - AnchorReference();
}

void RectTransform::ApplyAnchoredPosition(const Vector2& v) {
    Vector2 p = AnchorReference() + v;
    Vector3 lp = localPosition();
    // Rects that did not move are not written again, which matters when Relayout goes through a
    // whole subtree.
    if (lp.x == p.x && lp.y == p.y) return;
    set_localPosition({p.x, p.y, lp.z});
}

void RectTransform::set_anchoredPosition(const Vector2& v) {
    ApplyAnchoredPosition(v);
}

template <class F>
void RectTransform::Relayout(F change) {
    // Only the size and pivot of a rect feed its children's anchor references, so saving every
    // anchored position below first and writing them back afterwards keeps the layout.
    std::vector<std::pair<RectTransform*, Vector2>> saved;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Plain transforms have no anchored position to save, but their children are still visited
        // because rect transforms may lie below them.
        if (auto* r = Of(t)) saved.emplace_back(r, r->anchoredPosition());
        for (Transform* c : t->children()) stack.push_back(c);
    }
    Rect before = rect();
    change();
    // The order of these writes does not matter, since an anchor reference depends on the sizes
    // and pivots above it and not on positions.
    for (auto& [r, ap] : saved) r->ApplyAnchoredPosition(ap);
    // Sent only after all positions are back, so receivers see the finished layout. A pivot change
    // alone leaves the size equal and sends nothing.
    if (!(before.size() == rect().size())) NotifyDimensionsChanged();
}

void RectTransform::NotifyDimensionsChanged() {
    if (auto* go = gameObject()) go->BroadcastMessage("OnRectTransformDimensionsChange");
}

void RectTransform::set_anchorMin(const Vector2& v) {
    Relayout([&] { _anchorMin = v; });
}
void RectTransform::set_anchorMax(const Vector2& v) {
    Relayout([&] { _anchorMax = v; });
}
void RectTransform::set_pivot(const Vector2& v) {
    Relayout([&] { _pivot = v; });
}
void RectTransform::set_sizeDelta(const Vector2& v) {
    Relayout([&] { _sizeDelta = v; });
}

// The parent's share of the size cancels out against the anchors, leaving only sizeDelta. An
// anchored position of 10 with sizeDelta 100 and pivot 0.5 gives offsets of -40 and 60.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::one() - _pivot);
}
// Moves the lower-left corner and keeps the upper-right one. From offsets -40 and 60 with pivot
// 0.5, setting -20 gives d = 20, sizeDelta 80 and anchored position 20, so offsetMax is still 20 +
// 40 = 60.
void RectTransform::set_offsetMin(const Vector2& v) {
    Vector2 d = v - offsetMin();
    Vector2 ap = anchoredPosition() + Vector2::Scale(d, Vector2::one() - _pivot);
    set_sizeDelta(_sizeDelta - d);
    set_anchoredPosition(ap);
}
void RectTransform::set_offsetMax(const Vector2& v) {
    Vector2 d = v - offsetMax();
    Vector2 ap = anchoredPosition() + Vector2::Scale(d, _pivot);
    set_sizeDelta(_sizeDelta + d);
    set_anchoredPosition(ap);
}

// Solves the size formula of rect() for sizeDelta: a width of 150 in a parent 200 wide with an
// anchor span of 0.5 needs 150 - 100 = 50. Axis 0 is the width, 1 the height, and other values are
// ignored.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    Vector2 sd = _sizeDelta;
    float parentSize = axis == 0 ? parentRect().width : parentRect().height;
    float anchorSpan = axis == 0 ? _anchorMax.x - _anchorMin.x : _anchorMax.y - _anchorMin.y;
    (axis == 0 ? sd.x : sd.y) = size - parentSize * anchorSpan;
    set_sizeDelta(sd);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMax(), 0), Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& v : c) v = TransformPoint(v);
    return c;
}

}  // namespace Engine

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace Engine {
namespace {
// The canvas types by name for templates and Lua; this file is linked whenever UI is used.
const bool kRegistered = [] {
    auto& r = TypeRegistry::Get();
    r.Register<RectTransform, Transform>("Engine.RectTransform");
    r.Register<Canvas, Behaviour>("Engine.Canvas")
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor);
    r.Register<CanvasScaler, Behaviour>("Engine.CanvasScaler")
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referenceResolution", &CanvasScaler::referenceResolution);
    // Alpha is bound through its getter and setter, the three flags directly as members.
    r.Register<CanvasGroup, Behaviour>("Engine.CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    return true;
}();
}  // namespace
}  // namespace Engine
